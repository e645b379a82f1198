// The table of completed exercises under the statistics page: columns of ten
// rows, five columns a page.
#pragma once

#include <functional>

namespace drux::session {
struct Engine;
}

namespace drux::stats {

// Draws rows 1 .. recorded_rows from column 3, row 11. When a page is full
// and more rows follow, `page_full` runs (if given) before the page break
// asks for a key and clears the table for the next page.
void draw_exercise_table(session::Engine& e, const std::function<void()>& page_full);

}  // namespace drux::stats
