// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_file.h"

#include <string>

#include "console/console.h"
#include "platform/cp852_literal.h"
#include "platform/drive_file.h"
#include "platform/files.h"

namespace drux::stats {

void dump_screen_to_file(console::Console& con, std::FILE* file) {
  con.set_window(1, 1, 80, 25);
  std::string line;
  for (int row = 1; row <= 22; ++row) {
    line.clear();
    for (int column = 1; column <= 80; ++column) {
      con.goto_xy(column, row);
      line += static_cast<char>(con.read_char_at_cursor());
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
  }
  const std::string shade(80, static_cast<char>(176));  // ░
  std::fprintf(file, "%s\r\n\r\n", shade.c_str());
  std::fflush(file);  // a block to a write
}

platform::WriteResult save_statistics(const StatisticsPage& page,
                                      const platform::DriveMap& drives) {
  std::FILE* file = platform::open_drive_file(drives, page.profile.statistics_file, "ab");
  if (!file) return platform::WriteResult::kNotOpened;
  const auto start = platform::end_of(file);
  // Every full page of the table is written as a block of its own, so that
  // a long session keeps all its rows.
  show_statistics(page, true, [&] { dump_screen_to_file(page.con, file); });
  dump_screen_to_file(page.con, file);
  const bool written = platform::flush_or_undo(file, start);
  return platform::close_file(file) && written ? platform::WriteResult::kWritten
                                               : platform::WriteResult::kNotWritten;
}

}  // namespace drux::stats
