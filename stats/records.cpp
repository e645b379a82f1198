#include "stats/records.h"

#include <string>

#include "platform/cp852_literal.h"
#include "platform/files.h"
#include "session/engine.h"
#include "stats/drive_file.h"
#include "stats/statistics_page.h"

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

void save_statistics(session::Engine& e, bool clear_on_failure) {
  std::FILE* file = open_drive_file(e, e.profile.statistics_file, "ab");
  if (!file) session::fail_file(e, e.profile.statistics_file, clear_on_failure);
  const auto start = platform::end_of(file);
  // Every full page of the table is written as a block of its own, so that
  // a long session keeps all its rows.
  show_statistics(e, 1, [&] { dump_screen_to_file(e.con, file); });
  dump_screen_to_file(e.con, file);
  const bool written = platform::flush_or_undo(file, start);
  if (!platform::close_file(file) || !written) session::fail_write(e, e.profile.statistics_file);
}

}  // namespace drux::stats
