// The full-screen statistics page (F6, the end of an exercise, the saved
// copy) and the question whether to save before the totals are erased.
#pragma once

#include <functional>

namespace drux::session {
struct Engine;
}

namespace drux::stats {

// to_file 0: saves and restores the screen itself and waits for the learner;
// returns the end-of-exercise choice when the exercise is complete, else 0.
// to_file 1: leaves the page on screen for the caller to copy.
int show_statistics(session::Engine& e, int to_file);
// The same; with more rows than one page of the table holds, `page_full`
// runs each time a page is complete, before the page break waits for a key
// (the saved copy writes one block per page there).
int show_statistics(session::Engine& e, int to_file, const std::function<void()>& page_full);

// 'S' or 'N'.
int ask_save_statistics(session::Engine& e);

}  // namespace drux::stats
