// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drive_file.h"

#include "platform/drives.h"
#include "platform/files.h"

namespace drux::platform {

std::FILE* open_drive_file(const platform::DriveMap& drives, std::string_view dos_name,
                           const char* mode) {
  // An empty name would resolve to the current directory, which is no file.
  if (dos_name.empty()) return nullptr;
  const auto path = drives.resolve(dos_name);
  if (!path) return nullptr;
  // Goes before the open, which can create a file but not its folder.
  if (mode[0] != 'r') drives.prepare_to_write(*path);
  return platform::open_regular_file(*path, mode);
}

}  // namespace drux::platform
