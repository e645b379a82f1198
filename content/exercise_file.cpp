// Start-up's side of exercise files: the picker on the exercises folder of
// drive C, and the file read through the drive mapping.
#include "content/exercise_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "console/console.h"
#include "content/file_picker.h"
#include "session/engine.h"

namespace drux::content {
namespace {

// An exercise file larger than this is no exercise file; what lies past it
// is not read (100 exercises fit in a small fraction of it).
constexpr std::size_t kMaxFileBytes = 4u << 20;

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
  std::FILE* file = host ? std::fopen(host->c_str(), "rb") : nullptr;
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
    e.con.set_window(1, 1, 80, 25);
    e.con.goto_xy(2, 24);
    e.con.put_formatted("NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>%s",
                        e.exercise_file_path.c_str());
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
