// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/key_tally.h"

#include <algorithm>

namespace drux::stats {

// Counts hits and misses per expected byte and collects the gaps from which median_ms() draws a
// character's median. Every single keystroke, judged or not, goes through gap(), which moves the
// one shared last-keystroke time on, so a hit is timed from whatever key came before it.
// count_line() stays out of that chain and changes counts only. clear() leaves old entries in
// times_, since timed_ = 0 puts them out of reach.
void KeyTally::clear() {
  counts_.fill({});
  timed_ = 0;
  last_keystroke_ms_.reset();
}

std::optional<std::uint32_t> KeyTally::gap(std::uint64_t now_ms) {
  const auto last = last_keystroke_ms_;
  // Moved on even when no gap is returned, so the hit after a pause is timed from the key that
  // ended it.
  last_keystroke_ms_ = now_ms;
  // A clock that seems to run backwards gives no time rather than a huge one.
  if (!last || now_ms < *last || now_ms - *last > kPauseMs) return std::nullopt;
  return static_cast<std::uint32_t>(now_ms - *last);
}

void KeyTally::count_hit(char expected, std::uint64_t now_ms) {
  ++counts_[index(expected)].hits;
  const auto ms = gap(now_ms);
  // A gap is at most kPauseMs, 2000, so it fits the 16 bits stored.
  if (ms && timed_ < times_.size())
    times_[timed_++] = {static_cast<std::uint8_t>(expected), static_cast<std::uint16_t>(*ms)};
}

void KeyTally::count_miss(char expected, std::uint64_t now_ms) {
  ++counts_[index(expected)].misses;
  gap(now_ms);
}

void KeyTally::note_keystroke(std::uint64_t now_ms) {
  gap(now_ms);
}

void KeyTally::count_line(std::string_view template_line, std::string_view typed_line) {
  const std::size_t columns =
      std::min(kJudgedColumns, std::max(template_line.size(), typed_line.size()));
  for (std::size_t i = 0; i < columns; ++i) {
    const char expected = i < template_line.size() ? template_line[i] : ' ';
    const char typed = i < typed_line.size() ? typed_line[i] : ' ';
    auto& c = counts_[index(expected)];
    if (typed == expected)
      ++c.hits;
    else
      ++c.misses;
  }
}

std::optional<std::uint32_t> KeyTally::median_ms(char ch) const {
  // Called once per character when an exercise is written, not per key.
  std::array<std::uint16_t, kTimedHits> own;
  std::size_t n = 0;
  for (std::size_t i = 0; i < timed_; ++i)
    if (times_[i].ch == static_cast<std::uint8_t>(ch)) own[n++] = times_[i].ms;
  if (n == 0) return std::nullopt;
  auto* first = own.data();
  // Nothing before position n / 2 is larger than it afterwards, so the lower middle is the maximum
  // there. Times 90, 200, 131, 120 give upper 131, lower 120 and median 125.
  std::nth_element(first, first + n / 2, first + n);
  const std::uint32_t upper = own[n / 2];
  if (n % 2 == 1) return upper;
  const std::uint32_t lower = *std::max_element(first, first + n / 2);
  return (lower + upper) / 2;
}

}  // namespace drux::stats
