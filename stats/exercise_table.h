// SPDX-License-Identifier: GPL-3.0-or-later
// The table of completed exercises under the statistics page: columns of ten
// rows, five columns a page.
#pragma once

#include <functional>

#include "stats/session_stats.h"
#include "stats/stats_profile.h"

namespace drux::console {
class Console;
}

namespace drux::stats {

// Draws rows 1 .. recorded_rows from column 3, row 11, each exercise under
// the number it is shown with (`number_base` plus its own). When a page is
// full and more rows follow, `page_full` runs (if given) before the page
// break asks for a key and clears the table for the next page.
void draw_exercise_table(console::Console& con, const SessionStats& s, const StatsProfile& profile,
                         int number_base, const std::function<void()>& page_full);

}  // namespace drux::stats
