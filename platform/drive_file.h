// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the session's files by their DOS names on the mapped drives.
#pragma once

#include <cstdio>
#include <string_view>

namespace drux::platform {
struct DriveMap;
}

namespace drux::platform {

// Opens the file that `dos_name` maps to, creating the drive's folder first
// when the file is written. Null when the drive is not mapped or the file
// cannot be opened. Files are binary: the line ends are written as CR LF by
// the callers.
// How writing one of them went: a failed write is never a success.
enum class WriteResult { kWritten, kNotOpened, kNotWritten };

std::FILE* open_drive_file(const platform::DriveMap& drives, std::string_view dos_name,
                           const char* mode);

}  // namespace drux::platform
