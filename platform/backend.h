// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine needs from the machine it runs on: a place to show the
// 80 × 25 cells, keys, the tick clock, the date and time, the bell, and a way
// to run an outside program. The terminal and the test harness implement the
// same few calls, so nothing above this line can tell them apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drux::platform {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// One screen cell: a code page 852 character and its attribute byte
// (foreground bits 0..3, background bits 4..6, blinking bit 7).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Row-major, index (row − 1) × 80 + (column − 1) for 1-based screen positions.
using Screen = std::array<Cell, kColumns * kRows>;

// A set of screen rows, bit r − 1 standing for row r.
using RowSet = std::uint32_t;
inline constexpr RowSet kAllRows = (RowSet{1} << kRows) - 1;

struct Date {
  int day = 1, month = 1, year = 2000;
};

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

struct DateTime {
  Date date;
  TimeOfDay time;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Brings the visible screen up to date with `screen`. Called just before
  // the program blocks for a key or sleeps; `cursor_column`/`cursor_row` are
  // absolute and 1-based. Rows outside `changed_rows` are the same as in the
  // screen presented last, so they need not be looked at.
  virtual void present(const Screen& screen, int cursor_column, int cursor_row, bool cursor_visible,
                       RowSet changed_rows = kAllRows) = 0;

  // Blocks until a key arrives and returns its key code (never 0).
  virtual int read_key() = 0;
  // Whether a key is waiting; never blocks.
  virtual bool key_waiting() = 0;

  // The tick clock: about 18.2 ticks a second, as a free-running 32-bit count.
  virtual std::uint32_t ticks() = 0;
  // A monotonic clock in milliseconds, for timing single keystrokes.
  virtual std::uint64_t milliseconds() = 0;
  // Sleeps (without spinning); the tick clock moves on meanwhile.
  virtual void sleep_ms(int milliseconds) = 0;
  // Waits until a key is waiting or `milliseconds` have passed, whichever
  // comes first, and answers whether a key is waiting; the key is not read.
  // A screen with a running clock waits here for its next refresh, so that
  // a key is answered at once.
  virtual bool wait_for_key(int milliseconds) = 0;

  virtual Date today() = 0;
  virtual TimeOfDay now() = 0;
  // Both from one reading of the clock: today() and now() called one after
  // the other around midnight give yesterday's date with today's time.
  virtual DateTime date_time() = 0;

  virtual void beep() = 0;
  // True when the display cannot show colours.
  virtual bool monochrome() = 0;

  // Runs an outside program with the terminal handed over, waits for it and
  // takes the terminal back; returns its exit status, or −1 when it could not
  // be started. No shell is involved.
  virtual int run_program(const std::string& program, const std::vector<std::string>& args) = 0;

  // Ends the program with `status`, giving the terminal back first. A
  // non-empty `message` (code page 852) is repeated on stderr once the
  // terminal is back, so the learner can still read it.
  [[noreturn]] virtual void terminate(int status, std::string_view message) = 0;

  // Something went wrong that did not end the program: the message (code
  // page 852) is repeated on stderr once the terminal is given back at the
  // end, so the learner can still read it then.
  virtual void note_for_exit(std::string_view message) = 0;
};

}  // namespace drux::platform
