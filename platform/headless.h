// SPDX-License-Identifier: GPL-3.0-or-later
// A backend without a terminal, for tests and benchmarks: keys come from a
// script, the tick clock is fake and moves only when told or when the
// program sleeps, and the last presented screen can be read back.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace drux::platform {

// Thrown by read_key when the script has no key left: the harness stops the
// program there and inspects what it left behind.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// A row changed without being named as changed: a terminal would go on
// showing it as it was.
struct UnmarkedRowChange : std::logic_error {
  explicit UnmarkedRowChange(int row)
      : std::logic_error("row " + std::to_string(row) + " changed unmarked") {}
};

// Thrown by terminate, so a test can see the exit status instead of losing
// its process.
struct ProgramExit : std::runtime_error {
  int status;
  std::string message;
  ProgramExit(int s, std::string m)
      : std::runtime_error("program ended with status " + std::to_string(s)),
        status(s),
        message(std::move(m)) {}
};

class HeadlessBackend : public Backend {
 public:
  struct ScriptedKey {
    int key;
    std::uint32_t not_before_tick;  // the key "arrives" at this tick
    bool behind_notice = false;     // typed while the window is too small
  };

  // Queues keys that are already waiting.
  void push_key(int key);
  void push_keys(std::initializer_list<int> keys);
  // Queues the characters of a code page 852 text, one key each.
  void push_text(std::string_view text);
  // Queues a key that arrives `ticks_from_now` ticks after the last queued
  // key became available (or after now, when none is queued).
  void push_key_after(int key, std::uint32_t ticks_after);
  // The window is made too small for `ticks` ticks, in which `keys` are
  // typed: as on the terminal, they are dropped with a bell, and the tick
  // clock stands still, since the notice hides the screen.
  void push_too_small(std::uint32_t ticks, std::initializer_list<int> keys);
  std::uint32_t ticks_too_small() const { return ticks_too_small_; }
  std::size_t keys_left() const { return script_.size(); }

  void advance_ticks(std::uint32_t n) { tick_ += n; }
  void set_ticks(std::uint32_t t) { tick_ = t; }
  // Moves the millisecond clock alone, by less than a tick.
  void advance_ms(std::uint64_t ms) { extra_ms_ += ms; }

  void set_monochrome(bool m) { monochrome_ = m; }
  void set_today(Date d) { today_ = d; }
  void set_now(TimeOfDay t) { now_ = t; }
  // What run_program answers; −1 plays a missing program.
  void set_program_status(int s) { program_status_ = s; }
  // Runs as the outside program would, while its files exist; answers its
  // status. Replaces set_program_status.
  using ProgramStandIn = std::function<int(const std::string&, const std::vector<std::string>&)>;
  void set_program(ProgramStandIn p) { program_ = std::move(p); }

  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  const Screen& presented() const { return presented_; }
  bool presented_cursor_visible() const { return cursor_visible_; }
  int presented_cursor_column() const { return cursor_column_; }
  int presented_cursor_row() const { return cursor_row_; }
  struct ProgramRun {
    std::string program;
    std::vector<std::string> args;
  };
  const std::vector<ProgramRun>& programs_run() const { return programs_; }
  int total_sleep_ms() const { return slept_ms_; }
  // Every screen presented, oldest first (kept only when asked for).
  void keep_history(bool on) { keep_history_ = on; }
  const std::vector<Screen>& history() const { return history_; }

  // Also holds the engine to its word: a row left out of `changed_rows`
  // that did change is a fault, reported as UnmarkedRowChange.
  void present(const Screen& screen, int cursor_column, int cursor_row, bool cursor_visible,
               RowSet changed_rows) override;
  int read_key() override;
  bool key_waiting() override;
  std::uint32_t ticks() override { return tick_; }
  void note_for_exit(std::string_view message) override { exit_notes_.emplace_back(message); }
  const std::vector<std::string>& exit_notes() const { return exit_notes_; }
  // Follows the tick clock, plus what advance_ms added.
  std::uint64_t milliseconds() override { return std::uint64_t{tick_} * 10000u / 182u + extra_ms_; }
  void sleep_ms(int milliseconds) override;
  // Sleeps as sleep_ms does, but only until the next key's tick.
  bool wait_for_key(int milliseconds) override;
  Date today() override { return today_; }
  TimeOfDay now() override { return now_; }
  DateTime date_time() override { return {today_, now_}; }
  void beep() override { ++beeps_; }
  bool monochrome() override { return monochrome_; }
  int run_program(const std::string& program, const std::vector<std::string>& args) override;
  [[noreturn]] void terminate(int status, std::string_view message) override;

 private:
  std::deque<ScriptedKey> script_;
  std::uint32_t ticks_too_small_ = 0;
  std::uint32_t tick_ = 1000;
  double sleep_remainder_ticks_ = 0;
  std::uint64_t extra_ms_ = 0;
  std::vector<std::string> exit_notes_;
  int slept_ms_ = 0;
  int idle_ms_ = 0;
  bool monochrome_ = false;
  Date today_{22, 12, 2026};
  TimeOfDay now_{10, 30, 15, 25};
  int beeps_ = 0;
  int presents_ = 0;
  Screen presented_{};
  bool cursor_visible_ = true;
  int cursor_column_ = 1, cursor_row_ = 1;
  int program_status_ = 0;
  ProgramStandIn program_;
  std::vector<ProgramRun> programs_;
  bool keep_history_ = false;
  std::vector<Screen> history_;
};

}  // namespace drux::platform
