// SPDX-License-Identifier: GPL-3.0-or-later
// The progress page (F11, Alt+N): the keyboard coloured by each key's miss
// rate of the last 30 days, the weakest keys, and a chart of the last
// exercises; drawn over the exercise screen and taken away again.
#pragma once

#include <string>

#include "stats/history.h"

namespace drux::console {
class Console;
}

namespace drux::guide {

struct ProgressView {
  stats::Progress progress;
  // The keys a practice exercise would drill (content::choose_weak_keys);
  // empty when there is nothing to practise.
  std::string practice_keys;
};

// The view of a record, with the keys a practice exercise would drill.
ProgressView progress_view(stats::Progress progress);

// How a key's miss rate is shown: not at all without strokes, then under
// 2 %, 2 % to 6 %, over 6 %.
enum class RateBand { none, low, middle, high };
RateBand rate_band(const stats::KeyProgress& key);

// Draws the whole page; the caller keeps what it covers.
void draw_progress_page(console::Console& con, const ProgressView& view);

// Saves the screen and the console state, draws the page, waits for one key
// and gives everything back exactly; returns the key. When the screen
// cannot be saved the page is not shown: the bell sounds and 0 comes back.
int show_progress_page(console::Console& con, const ProgressView& view);

}  // namespace drux::guide
