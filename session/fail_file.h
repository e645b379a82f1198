// SPDX-License-Identifier: GPL-3.0-or-later
// The fatal errors: a file the session must write cannot be opened, or
// what was written did not reach it.
#pragma once

#include <string_view>

namespace drux::console {
class Console;
}

namespace drux::session {

// Ends the program: the message goes to the screen at the cursor and, once
// the terminal is back, to stderr; the status is 1.
[[noreturn]] void fail_file(console::Console& con, std::string_view dos_name,
                            bool clear_screen = false);

// Ends the program because a write to `dos_name` failed (a full disk, say):
// a box says so until a key, the message goes to stderr once the terminal
// is back, and the status is 1.
[[noreturn]] void fail_write(console::Console& con, std::string_view dos_name);

}  // namespace drux::session
