// SPDX-License-Identifier: GPL-3.0-or-later
// DOS paths such as "A:\DRUXSTA.TXT" name files on drive letters. Each letter
// maps to a host folder: DRUX_DRIVE_A, DRUX_DRIVE_C … name them; A defaults to
// $XDG_DATA_HOME/drux/A (or ~/.local/share/drux/A) and C to the bundled drive
// that holds ZVK/VAJE.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drux::platform {

struct DriveMap {
  std::map<char, std::filesystem::path> roots;  // upper-case letter -> host folder
  // The default drive A's folder, made when a file is first written there.
  // Empty when DRUX_DRIVE_A names drive A: a folder the user names must exist.
  std::filesystem::path made_when_written;
  // DOS names of the files that a file the learner names may never replace
  // (the statistics files of all the programs on drive A).
  std::vector<std::string> kept_files;
  // Host folders of exercise files that the picker lists beside drive C's,
  // no drive of their own: the school's, which its administrator fills
  // (DRUX_SCHOOL_EXERCISES, else /etc/drux/vaje), then the learner's own
  // (drux/vaje under $XDG_DATA_HOME, else ~/.local/share).
  std::vector<std::filesystem::path> exercise_folders;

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

  // Why the learner may not write `dos_path`, a name already given its drive
  // (code page 852); nothing when it may be written.
  enum class Refusal { kNone, kKeptFile, kReadOnlyDrive };
  Refusal refuse_to_write(std::string_view dos_path) const;

  // `dos_path` on `drive` when it names none: "x.txt" and "\x.txt" become
  // "A:\x.txt".
  static std::string on_drive(std::string_view dos_path, char drive);
};

}  // namespace drux::platform
