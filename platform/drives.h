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
  // The default drive A's folder, made when a file is first written there.
  // Empty when DRUX_DRIVE_A names drive A: a folder the user names must exist.
  std::filesystem::path made_when_written;

  // The drives as the environment and the installed layout give them.
  static DriveMap from_environment();

  // The host path of a DOS path (code page 852 bytes). Names match
  // case-insensitively against what exists; ".." never climbs above the
  // drive's root; a path without a drive letter is relative to the current
  // directory. No value when the drive is not mapped.
  std::optional<std::filesystem::path> resolve(std::string_view dos_path) const;

  // Before `file` is written: makes the default drive A's folder when the
  // file goes straight into it. Any other missing folder stays missing, and
  // opening the file fails as on a disk without that folder.
  void prepare_to_write(const std::filesystem::path& file) const;
};

}  // namespace drux::platform
