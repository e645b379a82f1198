// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up's side of exercise files: the picker on the exercises folder of
// drive C, and the file read through the drive mapping.
#include "content/exercise_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "content/exercise_file_reader.h"
#include "content/file_picker.h"
#include "platform/backend.h"
#include "platform/drives.h"
#include "platform/files.h"

namespace drux::content {
namespace {

// An exercise file larger than this is no exercise file; what lies past it
// is not read (100 exercises fit in a small fraction of it).
constexpr std::size_t kMaxFileBytes = 4u << 20;

// The message about a file that cannot be opened starts at column 2 of row
// 24 and may take the rest of the screen but its last cell, since writing
// that one scrolls the screen. A host path can be far longer than any DOS
// path, and a scroll would carry the status line on row 1 away for the rest
// of the session, so what does not fit is not shown. The path comes from the
// host and is shown as glyphs: a line end in a name cannot scroll either.
void report_unopenable(console::Console& con, std::string_view path) {
  constexpr int kColumn = 2, kRow = 24;
  constexpr std::size_t kRoom = (platform::kColumns - kColumn + 1) +
                                std::size_t{platform::kColumns} * (platform::kRows - kRow) - 1;
  const std::string_view text = "NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>";
  con.set_window(1, 1, platform::kColumns, platform::kRows);
  con.goto_xy(kColumn, kRow);
  con.put_string(text);
  con.put_text(path.substr(0, kRoom - text.size()));
}

}  // namespace

std::optional<ExerciseFile> choose_exercise_file(console::Console& con,
                                                 const platform::DriveMap& drives) {
  con.cursor_hide();
  std::string pattern(kExercisesFolder);
  pattern += "*.*";
  auto listed = pick_exercise_file(con, drives, pattern, 34, 3, 0x70, 0x0E);
  con.cursor_show();
  if (!listed) return std::nullopt;
  return ExerciseFile{listed->name, std::string(kExercisesFolder) + listed->name, listed->host};
}

bool load_exercise_file(console::Console& con, const platform::DriveMap& drives,
                        const ExerciseFile& exercise_file, ExerciseSet& set) {
  // The file the picker listed is opened as the host names it: its shown
  // name stands for it on screen only.
  std::optional<std::filesystem::path> host;
  if (!exercise_file.host.empty())
    host = exercise_file.host;
  else
    host = drives.resolve(exercise_file.dos_path);
  std::FILE* file = host ? platform::open_regular_file(*host, "rb") : nullptr;
  std::string bytes;
  bool ok = file != nullptr;
  if (file) {
    char buffer[16384];
    while (bytes.size() <= kMaxFileBytes) {
      std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
      bytes.append(buffer, got);
      if (got < sizeof buffer) break;
    }
    ok = !std::ferror(file);  // a folder opens on some systems but never reads
    std::fclose(file);
  }
  if (!ok) {
    report_unopenable(con, exercise_file.dos_path);
    return false;
  }
  if (bytes.size() > kMaxFileBytes) {
    // Cut at a line end: a line end never falls inside a UTF-8 sequence, so
    // the cut cannot make a UTF-8 file look like code page 852.
    bytes.resize(kMaxFileBytes);
    auto last_line_end = bytes.rfind('\n');
    bytes.resize(last_line_end == std::string::npos ? 0 : last_line_end + 1);
  }
  read_exercise_file(set, bytes);
  return true;
}

}  // namespace drux::content
