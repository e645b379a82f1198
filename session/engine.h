// The state of one run of a program, in one place: the console, the
// program's profile, the exercises and the position in them, the editor
// line, the work mode, the counters and the open files. Every operation of
// the engine takes it, so a test can run many sessions in one process.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "content/exercise_set.h"
#include "platform/drives.h"
#include "session/profile.h"
#include "stats/session_stats.h"

namespace drux::session {

inline constexpr int kLineWidth = 77;
inline constexpr int kMoveLockStrokes = 4;

// Editing keys a work mode allows.
enum EditPermission : int {
  allow_backspace = 1,
  allow_delete = 2,
  allow_cursor_moves = 4,
  allow_insert_toggle = 8,
  allow_clear_line = 16,
};

struct Editor {
  std::string typed_line;  // at most kLineWidth characters
  int line_length = 0;
  int cursor_index = 0;
  int insert_mode = 1;
  std::string template_line;
  int template_length = 0;
};

struct Engine {
  // The one colour role that differs between the programs comes from the
  // profile.
  Engine(console::Console& c, const Profile& p) : con(c), profile(p) {
    con.colours().help_heading = p.accent;
  }

  console::Console& con;
  const Profile& profile;
  platform::DriveMap drives;

  content::ExerciseSet set;
  stats::SessionStats stats;
  Editor ed;

  int work_mode = 1;
  int previous_work_mode = 1;
  int edit_permissions = 0;

  int template_line_visible = 1;
  int paper_template = 0;

  std::string user_name;  // code page 852, at most 26 characters
  platform::Date system_date;
  platform::TimeOfDay system_time;

  // Exercise files.
  std::string exercise_file_name;  // empty until one is confirmed
  std::string exercise_file_path;  // DOS path
  // The host file the picker listed under exercise_file_name, which the
  // name's code page 852 spelling may not lead back to; empty when no file
  // was picked, and exercise_file_path is then looked up on the drives.
  std::filesystem::path exercise_file_host;
  int file_not_chosen = 1;

  // Work mode 7.
  std::string product_file_name;  // DOS path typed by the learner
  std::FILE* product_file = nullptr;

  // Host program that stands in for the statistics viewer; empty: the
  // built-in pager.
  std::string viewer_program;

  // Set when the learner confirmed leaving.
  bool leaving = false;

  const std::string& exercise_line(int n) const { return set.line(n); }
};

// Ends the program because a file cannot be opened: the message goes to the
// screen at the cursor and, once the terminal is back, to stderr.
[[noreturn]] void fail_file(Engine& e, std::string_view dos_name, bool clear_screen = false);

// Ends the program because what was to be written to a file did not reach
// it: a box says so until a key, and the message is repeated on stderr
// once the terminal is back.
[[noreturn]] void fail_write(Engine& e, std::string_view dos_name);

}  // namespace drux::session
