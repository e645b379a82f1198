// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen statistics page (F6, the end of an exercise, the saved
// copy) and the question whether to save before the totals are erased.
#pragma once

#include <functional>
#include <string_view>

#include "platform/backend.h"
#include "stats/session_stats.h"
#include "stats/stats_profile.h"

namespace drux::console {
class Console;
}
namespace drux::content {
struct ExerciseSet;
struct Position;
}  // namespace drux::content

namespace drux::stats {

// The records the page is drawn from, gathered by the caller.
struct StatisticsPage {
  console::Console& con;
  SessionStats& stats;
  const StatsProfile& profile;
  const content::ExerciseSet& set;    // the numbers shown for exercises
  const content::Position& position;  // the exercise on screen
  std::string_view user_name;
  int work_mode;
  std::string_view exercise_file_name;  // empty while none is chosen
  platform::Date date;                  // of the login, on a saved copy
};

// On screen (to_file false): saves and restores the screen itself and waits
// for the learner; returns the end-of-exercise choice when the exercise is
// complete, else 0. For the file: leaves the page on screen for the caller
// to copy. With more rows than one page of the table holds, `page_full` runs
// each time a page is complete, before the page break waits for a key (the
// saved copy writes one block per page there).
int show_statistics(const StatisticsPage& page, bool to_file,
                    const std::function<void()>& page_full = {});

// The completed exercise joins the totals and the page shows it; the
// exercise counters start again. Returns the learner's choice (13, 27, 'I'
// or 'P').
int close_exercise(const StatisticsPage& page);

// 'S' or 'N'.
int ask_save_statistics(console::Console& con);

}  // namespace drux::stats
