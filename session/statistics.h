// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics page and file as the session shows and saves them.
#pragma once

#include "stats/statistics_page.h"

namespace drux::session {

struct Engine;

// The page's view of the session.
stats::StatisticsPage statistics_page(Engine& e);

// Appends the page to the program's statistics file; ends the program when
// the file cannot be opened (`clear_on_failure` clears the screen after the
// message, the way after a change of work mode).
void save_statistics(Engine& e, bool clear_on_failure);

}  // namespace drux::session
