// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the keyboard guide and the banner of the test modes.
#pragma once

namespace drux::console {
class Console;
}

namespace drux::guide {

// Draws stage `stage` into the keyboard area (rows 3 to 13), which the
// caller has framed and cleared.
void draw_guide_stage(console::Console& con, int stage);

// The fill of the keyboard area and the banner of work mode 5, 6 or 7.
void draw_test_banner(console::Console& con, int work_mode);

}  // namespace drux::guide
