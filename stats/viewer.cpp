#include <langinfo.h>

#include "platform/host_copy.h"
#include "platform/outside_program.h"
#include "session/engine.h"
#include "stats/file_pager.h"
#include "stats/records.h"

namespace drux::stats {

void run_statistics_viewer(session::Engine& e) {
  const auto file = e.drives.resolve(e.profile.statistics_file);
  const auto words = platform::command_words(e.viewer_program);
  if (!words.empty() && file) {
    // A host viewer reads the locale's character set, never code page 852:
    // it gets a copy, which goes when it ends, and nothing else of ours.
    if (const auto copy =
            platform::HostCopy::make(*file, platform::spelling_in(nl_langinfo(CODESET)))) {
      std::vector<std::string> args(words.begin() + 1, words.end());
      args.push_back(copy->path().string());
      // What it answers is its own business; only one that cannot be
      // started leaves the file to the viewer of our own.
      if (e.con.backend().run_program(words[0], args) >= 0) return;
    }
  }
  page_file(e.con, file, e.profile.statistics_file);
}

}  // namespace drux::stats
