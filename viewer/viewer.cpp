// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewer.h"

#include "console/console.h"
#include "platform/charset.h"
#include "platform/drives.h"
#include "platform/host_copy.h"
#include "platform/outside_program.h"
#include "viewer/file_pager.h"

namespace drux::viewer {

void run_statistics_viewer(console::Console& con, const platform::DriveMap& drives,
                           std::string_view statistics_file, const std::string& viewer_program) {
  const auto file = drives.resolve(statistics_file);
  const auto words = platform::command_words(viewer_program);
  if (!words.empty() && file) {
    // A host viewer reads the locale's character set, never code page 852:
    // it gets a copy, which goes when it ends, and nothing else of ours.
    if (const auto copy = platform::HostCopy::make(*file, platform::locale_charset())) {
      std::vector<std::string> args(words.begin() + 1, words.end());
      args.push_back(copy->path().string());
      // What it answers is its own business; only one that cannot be
      // started leaves the file to the viewer of our own.
      if (con.backend().run_program(words[0], args) >= 0) return;
    }
  }
  page_file(con, file, statistics_file);
}

}  // namespace drux::viewer
