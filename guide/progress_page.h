// SPDX-License-Identifier: GPL-3.0-or-later
// The progress page (F11, Alt+N) as drawn: the keyboard coloured by each
// key's miss rate of the last 30 days, the weakest keys, and a chart of the
// last exercises; drawn over the exercise screen and taken away again. The
// figures come in a stats::ProgressView.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "stats/progress_view.h"

namespace drux::console {
class Console;
}

namespace drux::guide {

// A key as a learner reads it in a sentence (code page 852): a letter or a
// digit as itself, a sign by its name ("vejica"); and a list of them,
// "č", "č in ž", "č, ž in l".
std::string key_name(char key);
std::string key_list(std::string_view keys);

// A double frame round the whole screen in the frame's white, its inside
// cleared to `inside`: the look of the full-screen pages.
void draw_screen_frame(console::Console& con, std::uint8_t inside);

// Draws the whole page; the caller keeps what it covers.
void draw_progress_page(console::Console& con, const stats::ProgressView& view);

// Saves the screen and the console state, draws the page, waits for one key
// and gives everything back exactly; returns the key. When the screen
// cannot be saved the page is not shown: the bell sounds and 0 comes back.
int show_progress_page(console::Console& con, const stats::ProgressView& view);

}  // namespace drux::guide
