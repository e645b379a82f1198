// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the learners' record files under the folders a teacher names,
// without changing or trusting anything there: the learners own those
// folders, and any of them may have left a link, a FIFO or a device where
// a record belongs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drux::platform {

// A folder or file that could not be read, and why (strerror's words).
struct Unreadable {
  std::filesystem::path path;
  std::string reason;
};

struct WalkResult {
  std::vector<Unreadable> unreadable;
  int folders = 0;  // folders looked into
};

// Calls `use(fd, path)` for each regular file under `roots` whose name is
// one of `names` (letters of any case, as a DOS drive has them), with the
// file opened read-only. The roots themselves are taken as given; below
// them no symbolic link is followed, to a folder or to a file, so that a
// learner cannot point the teacher's reader elsewhere. No open can block (a
// FIFO or a device is refused before it is read), and one file reached by
// two names or roots is used once. `use` keeps no fd: it is closed after.
WalkResult walk_record_files(const std::vector<std::filesystem::path>& roots,
                             const std::vector<std::string_view>& names,
                             const std::function<void(int, const std::filesystem::path&)>& use);

}  // namespace drux::platform
