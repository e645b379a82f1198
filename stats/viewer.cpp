#include "stats/viewer.h"

#include "console/console.h"
#include "platform/drives.h"
#include "stats/file_pager.h"

namespace drux::stats {

void run_statistics_viewer(console::Console& con, const platform::DriveMap& drives,
                           std::string_view statistics_file, const std::string& viewer_program) {
  const auto file = drives.resolve(statistics_file);
  if (!viewer_program.empty() && file) {
    // The outside viewer gets the file and nothing else; what it answers is
    // its own business.
    con.backend().run_program(viewer_program, {file->string()});
    return;
  }
  page_file(con, file, statistics_file);
}

}  // namespace drux::stats
