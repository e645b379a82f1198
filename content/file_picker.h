// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up window in which the learner picks an exercise file: a framed
// list of the file names in the exercises folder, scrolled with Up and Down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drux::console {
class Console;
}
namespace drux::platform {
struct DriveMap;
}

namespace drux::content {

// A file the picker lists: its name in code page 852, which the list shows
// and sorts by, and the host file it stands for. A host name need not be
// UTF-8 nor hold only letters code page 852 has, so the shown name cannot
// always be turned back into the host's.
struct ListedFile {
  std::string name;
  std::filesystem::path host;
};

// The ordinary files in a host folder whose names match a DOS name pattern
// such as "*.*", in the order the folder gives them. Folders, hidden files
// and other entries are not listed; a missing or unreadable folder lists
// nothing.
std::vector<ListedFile> folder_files(const std::optional<std::filesystem::path>& folder,
                                     std::string_view name_pattern = "*.*");

// The files of several folders as one list: a name (in either case) found
// again in a later folder stands for that folder's file, so a school's file
// replaces a shipped one of the same name, and the learner's own replaces
// both.
std::vector<ListedFile> merged_files(std::vector<std::vector<ListedFile>> folders);

// The picker over `files`, its frame with the top-left corner at (left,
// top): the file chosen with ENTER, nothing on ESC. The list window stays
// the current window.
std::optional<ListedFile> pick_exercise_file(console::Console& con, std::vector<ListedFile> files,
                                             int left, int top, std::uint8_t normal,
                                             std::uint8_t highlight);

// The same over the files a DOS pattern ("C:\ZVK\VAJE\*.*") finds on the
// drives, and those of the drives' exercise folders that match its name
// pattern.
std::optional<ListedFile> pick_exercise_file(console::Console& con,
                                             const platform::DriveMap& drives,
                                             std::string_view pattern, int left, int top,
                                             std::uint8_t normal, std::uint8_t highlight);

}  // namespace drux::content
