#include "session/engine.h"
#include "stats/file_pager.h"
#include "stats/records.h"

namespace drux::stats {

void run_statistics_viewer(session::Engine& e) {
  const auto file = e.drives.resolve(e.profile.statistics_file);
  if (!e.viewer_program.empty() && file) {
    // The outside viewer gets the file and nothing else; what it answers is
    // its own business.
    e.con.backend().run_program(e.viewer_program, {file->string()});
    return;
  }
  page_file(e.con, file, e.profile.statistics_file);
}

}  // namespace drux::stats
