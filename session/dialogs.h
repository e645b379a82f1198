// SPDX-License-Identifier: GPL-3.0-or-later
// The small boxes the session talks through: the question before leaving,
// the four warnings, the help page and the product file's name. Each saves
// what it covers and gives it back when it closes.
#pragma once

#include <string>
#include <string_view>

namespace drux::console {
class Console;
}

namespace drux::session {

// True when the learner answers D or d.
bool confirm_exit(console::Console& con);

void warn_line_mismatch(console::Console& con);
void warn_key_refused(console::Console& con);
void warn_move_locked(console::Console& con);

// F1: the editing keys `edit_permissions` allows and the other keys; the
// F12 line is the program's, TAB is told of where lessons come in groups.
void show_help_page(console::Console& con, int edit_permissions, std::string_view help_f12_line,
                    bool has_groups);

// Asks for the product file's name (code page 852, as typed; may be empty).
// The caller keeps the screen.
std::string ask_product_file_name(console::Console& con);

}  // namespace drux::session
