// SPDX-License-Identifier: GPL-3.0-or-later
// Practice for the learner's weakest keys: which keys to drill, and three
// lines made of words the learner has already been taught, rich in them.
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
// A miss rate means something only from this many hits on.
inline constexpr std::uint32_t kRatedHits = 20;
// The share of a line's characters (blanks aside) that are weak keys, when
// the words allow it.
inline constexpr double kWeakShare = 0.4;

// The key that types a character (code page 852): a capital is its small
// letter, since one key types both; anything else is itself.
char key_of(char ch);

// A key's record: hits and misses of every character it types.
struct KeyScore {
  char key = 0;
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
};

// Up to three keys, weakest first: the highest miss rates among keys with
// at least kRatedHits hits, then the most misses among the others. The
// space bar is never chosen (a line of words cannot drill it), nor a key
// without a single stroke. Empty when there is no record.
std::string choose_weak_keys(std::span<const KeyScore> scores);

// The template lines of exercises 1 to `course_number` (course-local), the
// words a learner on that exercise has been taught. An exercise file's
// placeholders for exercises it does not define are left out.
std::vector<std::string> taught_lines(const ExerciseSet& set, int course_number);

// The share of the characters of `line`, blanks aside, whose key is one of
// `weak_keys`.
double weak_share(std::string_view line, std::string_view weak_keys);

// Three lines of kPracticeLineMin to kPracticeLineMax characters of words
// from `lines`, one blank between words, at least kWeakShare weak keys where
// the words allow it (otherwise as many as they allow). No word stands more
// than twice in a line, unless the words are too few to fill a line that
// way (the first exercises of a course): then each as often as needed.
// Another seed gives other lines. Empty lines when `lines` hold no word.
std::array<std::string, 3> make_practice_lines(std::span<const std::string> lines,
                                               std::string_view weak_keys, std::uint64_t seed);

}  // namespace drux::content
