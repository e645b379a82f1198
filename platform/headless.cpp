// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless.h"

#include <algorithm>
#include <cmath>

namespace drux::platform {

// Plays a terminal from a queue of scripted keys and a tick counter that stands in for time. The
// push methods fill the queue, and read_key takes from its front, moving the clock forward when
// the key is due later. Sleeping moves the same clock, so waiting costs no real time. An empty
// queue ends the run by exception, so keys must be queued before the program under test asks for
// them.
void HeadlessBackend::push_key(int key) {
  script_.push_back({key, 0});
}

void HeadlessBackend::push_keys(std::initializer_list<int> keys) {
  for (int k : keys) push_key(k);
}

void HeadlessBackend::push_text(std::string_view text) {
  // Where char is signed, a byte from 0x80 up would become a negative key without the cast.
  for (char c : text) push_key(static_cast<unsigned char>(c));
}

void HeadlessBackend::push_key_after(int key, std::uint32_t ticks_after) {
  // With the clock at 1000 and an empty queue, two calls with 5 give ticks 1005 and 1010. A last
  // key due in the past, or at 0 from push_key, counts from now instead.
  std::uint32_t base = script_.empty() ? tick_ : script_.back().not_before_tick;
  if (base < tick_) base = tick_;
  script_.push_back({key, base + ticks_after});
}

void HeadlessBackend::push_too_small(std::uint32_t ticks, std::initializer_list<int> keys) {
  ticks_too_small_ += ticks;
  for (int k : keys) script_.push_back({k, 0, true});
}

void HeadlessBackend::present(const Screen& screen, int cursor_column, int cursor_row,
                              bool cursor_visible, RowSet changed_rows) {
  // The first screen has no predecessor to compare with. A throw leaves the previous screen and
  // the count as they were.
  if (presents_ > 0)
    for (int row = 0; row < kRows; ++row) {
      const auto first = presented_.begin() + row * kColumns;
      if (!(changed_rows & (RowSet{1} << row)) &&
          !std::equal(first, first + kColumns, screen.begin() + row * kColumns))
        throw UnmarkedRowChange(row + 1);
    }
  ++presents_;
  presented_ = screen;
  if (keep_history_) history_.push_back(screen);
  cursor_column_ = cursor_column;
  cursor_row_ = cursor_row;
  cursor_visible_ = cursor_visible;
}

int HeadlessBackend::read_key() {
  if (script_.empty()) throw ScriptExhausted();
  auto k = script_.front();
  script_.pop_front();
  if (k.behind_notice) {
    ++beeps_;
    // When only dropped keys are left, this ends in ScriptExhausted.
    return read_key();
  }
  // Waiting for a key that arrives later lets the clock run up to it.
  if (static_cast<std::int32_t>(k.not_before_tick - tick_) > 0) tick_ = k.not_before_tick;
  return k.key;
}

bool HeadlessBackend::key_waiting() {
  return !script_.empty() &&
         static_cast<std::int32_t>(script_.front().not_before_tick - tick_) <= 0;
}

void HeadlessBackend::sleep_ms(int milliseconds) {
  // A program that waits a whole idle minute after the last key would wait
  // for ever: the run ends there.
  if (script_.empty()) {
    idle_ms_ += milliseconds;
    if (idle_ms_ > 60'000) throw ScriptExhausted();
  } else {
    idle_ms_ = 0;
  }
  slept_ms_ += milliseconds;
  // Fractions of a tick carry over: two sleeps of 50 ms make 0.91 and then 1.82 ticks, so the
  // clock moves by one and 0.82 stays.
  sleep_remainder_ticks_ += milliseconds * 18.2 / 1000.0;
  auto whole = static_cast<std::uint32_t>(sleep_remainder_ticks_);
  tick_ += whole;
  sleep_remainder_ticks_ -= whole;
}

bool HeadlessBackend::wait_for_key(int milliseconds) {
  if (key_waiting()) return true;
  if (!script_.empty()) {
    const std::uint32_t due = script_.front().not_before_tick;
    const double ticks_to_due = static_cast<double>(due - tick_) - sleep_remainder_ticks_;
    // Rounded up so the sleep reaches the tick: 1.5 ticks are 82.4 ms, slept as 83.
    const auto ms_to_due = static_cast<int>(std::ceil(ticks_to_due * 1000.0 / 18.2));
    if (ms_to_due <= milliseconds) {
      sleep_ms(std::max(0, ms_to_due));
      if (static_cast<std::int32_t>(due - tick_) > 0) tick_ = due;  // rounding
      return true;
    }
  }
  sleep_ms(milliseconds);
  return key_waiting();
}

int HeadlessBackend::run_program(const std::string& program, const std::vector<std::string>& args) {
  programs_.push_back({program, args});
  return program_ ? program_(program, args) : program_status_;
}

void HeadlessBackend::terminate(int status, std::string_view message) {
  throw ProgramExit(status, std::string(message));
}

}  // namespace drux::platform
