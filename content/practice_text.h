// SPDX-License-Identifier: GPL-3.0-or-later
// Practice for the learner's weakest keys: which keys the learner has been
// taught, which to drill, and three lines a teacher would hand out for them,
// made of whole phrases, clauses and sentences the learner has already typed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/exercise_set.h"

namespace drux::content {

inline constexpr std::size_t kPracticeLineMin = 55;
inline constexpr std::size_t kPracticeLineMax = 76;
inline constexpr std::size_t kWeakKeyCount = 3;
// The practice is worth its name when the weak keys stand in it at least
// this many times as often as in the text the learner has been taught.
inline constexpr double kWeakShareGain = 2.0;

// The key that types a character (code page 852): a capital is its small
// letter, since one key types both; anything else is itself.
char key_of(char ch);

// A key's record: hits and misses of every character it types.
struct KeyScore {
  char key = 0;
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
};

// The template lines a learner at exercise `number` (course-local) of `set`
// has been taught. For the second course, `preceding` holds the whole first
// course's lines (the second course continues the first); otherwise it is
// empty. A course's lines outside its lesson groups (the closing record) and
// an exercise file's placeholders for exercises it does not define are not
// taught.
std::vector<std::string> taught_lines(const ExerciseSet& set, int number,
                                      std::span<const std::string> preceding = {});

// Every key (key_of) that occurs in `taught`, blanks aside, in code order,
// as a string of code page 852 bytes.
std::string taught_keys(std::span<const std::string> taught);

// The share of the characters of `text`, blanks aside, whose key is one of
// `weak_keys`.
double weak_share(std::string_view text, std::string_view weak_keys);

struct PracticeText {
  std::array<std::string, 3> lines;  // empty lines when nothing can be made
  // False: the taught text cannot give the weak keys kWeakShareGain times
  // their share in it.
  bool weak_share_met = false;

  // What each line is made of, in order: whole units of the taught text, and
  // drills made for the weak keys where no taught word carries them.
  struct Part {
    std::string text;
    bool drill = false;
  };
  std::array<std::vector<Part>, 3> parts;
};

// Three lines of kPracticeLineMin to kPracticeLineMax characters for
// `weak_keys` (1 to 3 keys, all of them taught) from `taught`. The lines are
// made of whole units of the taught text: the phrases between its double
// blanks, and the sentences and clauses of its running texts, none with a
// quotation mark or bracket left open, none twice; chosen for their share of
// the weak keys and joined as the course joins them. Drills of the weak keys
// with the home row, as the course makes them, take the place of words only
// for a key that no taught word carries, or where the taught words are too
// few to fill the lines (the first exercises of the first course). Another
// seed gives other lines.
PracticeText make_practice_text(std::span<const std::string> taught, std::string_view weak_keys,
                                std::uint64_t seed);

}  // namespace drux::content
