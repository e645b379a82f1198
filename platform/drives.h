// DOS paths such as "A:\DRUXSTA.TXT" name files on drive letters. Each letter
// maps to a host folder: DRUX_DRIVE_A, DRUX_DRIVE_C … name them; A defaults to
// $XDG_DATA_HOME/drux/A (or ~/.local/share/drux/A) and C to the bundled drive
// that holds ZVK/VAJE.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

namespace drux::platform {

struct DriveMap {
  std::map<char, std::filesystem::path> roots;  // upper-case letter -> host folder

  // The drives as the environment and the installed layout give them.
  static DriveMap from_environment();

  // The host path of a DOS path (code page 852 bytes). Names match
  // case-insensitively against what exists; ".." never climbs above the
  // drive's root; a path without a drive letter is relative to the current
  // directory. No value when the drive is not mapped.
  std::optional<std::filesystem::path> resolve(std::string_view dos_path) const;
};

// Creates the folder that will hold `file` when it is missing (for drive A,
// created when first written). Returns false when that is impossible.
bool ensure_parent_folder(const std::filesystem::path& file);

}  // namespace drux::platform
