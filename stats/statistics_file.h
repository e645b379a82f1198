// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics file: copies of the statistics page, appended.
#pragma once

#include <cstdio>

#include "platform/drive_file.h"
#include "stats/statistics_page.h"

namespace drux::platform {
struct DriveMap;
}

namespace drux::stats {

// Appends the page to the program's statistics file. A save that fails to
// write leaves the file as it was.
platform::WriteResult save_statistics(const StatisticsPage& page, const platform::DriveMap& drives);
// Writes screen rows 1 to 22 as one block of the statistics file.
void dump_screen_to_file(console::Console& con, std::FILE* file);

}  // namespace drux::stats
