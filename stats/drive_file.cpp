/*
 * Opens the file a DOS name resolves to, or gives null without one; modes not beginning with r
 * prepare for writing first.
 */
#include "stats/drive_file.h"

#include "platform/files.h"
#include "session/engine.h"

namespace drux::stats {

std::FILE* open_drive_file(const session::Engine& e, std::string_view dos_name, const char* mode) {
  if (dos_name.empty()) return nullptr;
  const auto path = e.drives.resolve(dos_name);
  if (!path) return nullptr;
  if (mode[0] != 'r') e.drives.prepare_to_write(*path);
  return platform::open_regular_file(*path, mode);
}

}  // namespace drux::stats
