// SPDX-License-Identifier: GPL-3.0-or-later
// Per-character counts of one exercise, kept against the character the
// template expected: hits, misses, and the time a hit took. The learner's
// record and the progress page are built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace drux::stats {

// A gap longer than this between two keystrokes is a pause, not typing.
inline constexpr std::uint32_t kPauseMs = 2000;
// The timed hits kept for one exercise. Three lines of at most 77 characters
// need 231; retyping (work modes 3 and 4, choice I restarts the tally) stays
// far below this. Past it hits and misses are still counted, only their
// times are dropped, so a median describes the first kTimedHits hits.
inline constexpr std::size_t kTimedHits = 4096;
// Columns compared when a whole line is judged at once.
inline constexpr std::size_t kJudgedColumns = 77;

struct CharCounts {
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
};

// Fixed storage only: nothing is allocated while the learner types.
class KeyTally {
 public:
  // Forgets everything: a new exercise starts.
  void clear();

  // A keystroke judged against `expected` (code page 852) at `now_ms` on a
  // monotonic clock. A hit is timed from the previous keystroke of any kind.
  void count_hit(char expected, std::uint64_t now_ms);
  void count_miss(char expected, std::uint64_t now_ms);
  // A keystroke that is not judged (an editing key): it only starts the gap
  // that the next hit is timed by.
  void note_keystroke(std::uint64_t now_ms);

  // A line judged on ENTER: each column up to the longer of the two lines
  // (at most kJudgedColumns) is a hit or a miss of the template's character
  // there, a blank past its end, the way the judging pads both with blanks.
  // No time is taken.
  void count_line(std::string_view template_line, std::string_view typed_line);

  CharCounts counts(char ch) const { return counts_[index(ch)]; }
  // The median of the character's timed hits in milliseconds (the mean of
  // the middle two, rounded down, for an even number); none when no hit of
  // it was timed.
  std::optional<std::uint32_t> median_ms(char ch) const;
  // Whether the exercise expected the character at least once.
  bool seen(char ch) const {
    const auto c = counts(ch);
    return c.hits + c.misses > 0;
  }
  std::size_t timed_hits() const { return timed_; }

 private:
  static std::size_t index(char ch) { return static_cast<unsigned char>(ch); }
  // The gap since the previous keystroke, when it is one; remembers `now_ms`.
  std::optional<std::uint32_t> gap(std::uint64_t now_ms);

  struct TimedHit {
    std::uint8_t ch;
    std::uint16_t ms;
  };
  std::array<CharCounts, 256> counts_{};
  std::array<TimedHit, kTimedHits> times_{};
  std::size_t timed_ = 0;
  std::optional<std::uint64_t> last_keystroke_ms_;
};

}  // namespace drux::stats
