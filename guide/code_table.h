// SPDX-License-Identifier: GPL-3.0-or-later
// The table of character codes 32 to 255 (F8).
#pragma once

namespace drux::console {
class Console;
}

namespace drux::guide {

// Draws the table, waits for one key; the saved rectangle stays on the
// screen stack for the caller to pop.
void show_code_table(console::Console& con);

}  // namespace drux::guide
