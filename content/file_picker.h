// The start-up window in which the learner picks an exercise file: a framed
// list of the file names in the exercises folder, scrolled with Up and Down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drux::session {
struct Engine;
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

// The picker over `files`, its frame with the top-left corner at (left,
// top). Returns e.exercise_file_name, which becomes the chosen name on ENTER
// (and e.exercise_file_host its host file) and is left as it is on ESC;
// e.file_not_chosen tells which it was. The list window stays the current
// window.
std::string pick_exercise_file(session::Engine& e, std::vector<ListedFile> files, int left, int top,
                               std::uint8_t normal, std::uint8_t highlight);

// The same over the files a DOS pattern ("C:\ZVK\VAJE\*.*") finds on the
// engine's drives.
std::string pick_exercise_file(session::Engine& e, std::string_view pattern, int left, int top,
                               std::uint8_t normal, std::uint8_t highlight);

}  // namespace drux::content
