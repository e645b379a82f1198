// The statistics file: copies of the statistics page, appended.
#pragma once

#include <cstdio>

#include "stats/statistics_page.h"

namespace drux::platform {
struct DriveMap;
}

namespace drux::stats {

// Appends the page to the program's statistics file. False when the file
// cannot be opened.
bool save_statistics(const StatisticsPage& page, const platform::DriveMap& drives);
// Writes screen rows 1 to 22 as one block of the statistics file.
void dump_screen_to_file(console::Console& con, std::FILE* file);

}  // namespace drux::stats
