// Start-up's side of exercise files: the picker on the exercises folder of
// drive C, and the file read through the drive mapping.
#include "content/exercise_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "content/file_picker.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "session/engine.h"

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
void report_unopenable(session::Engine& e) {
  constexpr int kColumn = 2, kRow = 24;
  constexpr std::size_t kRoom = (platform::kColumns - kColumn + 1) +
                                std::size_t{platform::kColumns} * (platform::kRows - kRow) - 1;
  const std::string_view text = "NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>";
  const std::string_view path = e.exercise_file_path;
  e.con.set_window(1, 1, platform::kColumns, platform::kRows);
  e.con.goto_xy(kColumn, kRow);
  e.con.put_string(text);
  e.con.put_text(path.substr(0, kRoom - text.size()));
}

}  // namespace

void choose_exercise_file(session::Engine& e) {
  e.con.cursor_hide();
  e.exercise_file_path = kExercisesFolder;
  e.exercise_file_host.clear();
  std::string pattern(kExercisesFolder);
  pattern += "*.*";
  pick_exercise_file(e, pattern, 34, 3, 0x70, 0x0E);
  e.exercise_file_path += e.exercise_file_name;
  e.con.cursor_show();
}

int load_exercise_file(session::Engine& e) {
  // The file the picker listed is opened as the host names it: its shown
  // name stands for it on screen only.
  std::optional<std::filesystem::path> host;
  if (!e.exercise_file_host.empty())
    host = e.exercise_file_host;
  else
    host = e.drives.resolve(e.exercise_file_path);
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
    report_unopenable(e);
    return -1;
  }
  if (bytes.size() > kMaxFileBytes) {
    // Cut at a line end: a line end never falls inside a UTF-8 sequence, so
    // the cut cannot make a UTF-8 file look like code page 852.
    bytes.resize(kMaxFileBytes);
    auto last_line_end = bytes.rfind('\n');
    bytes.resize(last_line_end == std::string::npos ? 0 : last_line_end + 1);
  }
  read_exercise_file(e.set, bytes);
  return 0;
}

}  // namespace drux::content
