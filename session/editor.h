// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line editor on row 22 in the session: the line editor's verdicts
// counted, warned about and shown.
#pragma once

namespace drux::session {

struct Engine;

// The editing keys (Backspace, Del, Ctrl+Y/F5, Home, End, arrows, Ins):
// answers false when `key` is none of them.
bool edit_key(Engine& e, int key);

// Every key that is no command key.
void type_character(Engine& e, int key);

// ENTER, or a key typed on a complete line.
void submit_line(Engine& e);

}  // namespace drux::session
