// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the window, attribute and cursor of the moment it is made and puts
// them back when it goes. The console's own one-level memory is not used:
// these drawings run inside callers that hold it (the line editor keeps its
// typing line there while a line mark is drawn), and a second save would
// silently replace theirs.
#pragma once

#include "console/console.h"

namespace drux::console {

class ConsoleSnapshot {
 public:
  explicit ConsoleSnapshot(Console& con) : con_(con), state_(con.get_console_state()) {}
  ~ConsoleSnapshot() {
    con_.set_window(state_.left, state_.top, state_.right, state_.bottom);
    con_.set_attribute(state_.attribute);
    con_.goto_xy(state_.cursor_column, state_.cursor_row);
  }
  ConsoleSnapshot(const ConsoleSnapshot&) = delete;
  ConsoleSnapshot& operator=(const ConsoleSnapshot&) = delete;

 private:
  Console& con_;
  ConsoleState state_;
};

}  // namespace drux::console
