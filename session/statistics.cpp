// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/statistics.h"

#include "session/engine.h"
#include "session/fail_file.h"
#include "stats/statistics_file.h"

namespace drux::session {

// Gathers the engine's session data into a statistics page and writes that page to the statistics
// file, handing failures to the fail_ functions. Without an exercise file the page gets an empty
// name.
stats::StatisticsPage statistics_page(Engine& e) {
  return {e.con,
          e.stats,
          e.profile.stats,
          e.set,
          e.position,
          e.user_name,
          number_of(e.work_mode),
          e.exercise_file ? std::string_view(e.exercise_file->name) : std::string_view(),
          e.system_date};
}

// The page is built at the call, so the totals must not be cleared before it.
void save_statistics(Engine& e, bool clear_on_failure) {
  switch (stats::save_statistics(statistics_page(e), e.drives)) {
    case platform::WriteResult::kWritten: break;
    case platform::WriteResult::kNotOpened:
      fail_file(e.con, e.profile.stats.statistics_file, clear_on_failure);
    case platform::WriteResult::kNotWritten: fail_write(e.con, e.profile.stats.statistics_file);
  }
}

}  // namespace drux::session
