// SPDX-License-Identifier: GPL-3.0-or-later
// A whole engine on the headless backend: scripted keys in, a fake tick
// clock, cells and files out.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "content/exercise_set.h"
#include "platform/headless.h"
#include "programs/profiles.h"
#include "session/engine.h"
#include "session/exercise_screen.h"
#include "session/session_loop.h"

namespace drux::test {

struct Harness {
  explicit Harness(const session::Profile& p = programs::drux_profile())
      : profile(p), con(backend), e(con, profile) {
    e.user_name = "Ana";
    e.logged_in = true;
    // No drive A is mapped: a test keeps the learner's record only when it
    // maps one and asks for it.
    e.history_on = false;
    e.set = profile.make_exercises();
  }
  platform::HeadlessBackend backend;
  session::Profile profile;  // a copy a test may change
  console::Console con;
  session::Engine e;

  // Text of `length` cells from absolute (column, row), code page 852.
  std::string text(int column, int row, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(con.cell(column + i, row).ch);
    return s;
  }
  std::string row(int r) const { return text(1, r, 80); }
  std::uint8_t attr(int column, int row) const { return con.cell(column, row).attr; }
  std::uint8_t ch(int column, int row) const { return con.cell(column, row).ch; }

  // The typing screen of exercise `number` (course-local), the console left
  // in the typing line as the session loop keeps it while pop-ups open over
  // it.
  void show_typing_screen(int number) {
    content::move_to_exercise(e.set, e.position, number);
    session::show_exercise_screen(e);
    con.set_window(1, 21, 80, 21);
    con.set_attribute(0x0F);
    con.goto_xy(9, 1);
  }

  // Uses exercises of our own: each entry is one exercise of three lines.
  void use_exercises(const std::vector<std::array<std::string, 3>>& blocks) {
    e.set = content::course_set(blocks, static_cast<int>(blocks.size()), 0, {});
  }

  // Presents the exercise the learner stands at (e.position.exercise) and
  // runs the session loop until the learner leaves or the key script ends. Answers true when
  // the learner left.
  bool run_session() {
    backend.keep_history(true);
    con.set_window(1, 2, 80, 25);
    con.set_attribute(0x0F);
    con.clear_window();
    content::move_to_exercise(e.set, e.position, e.position.exercise);
    session::show_exercise_screen(e);
    con.cursor_hide();
    return resume_session();
  }

  // Runs the session loop on the screen as an earlier run left it, for the
  // keys pushed since.
  bool resume_session() {
    try {
      session::run_session(e, 1, 21, session::kLineWidth, con.colours().text, true);
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
    return true;
  }

  // Whether any presented screen showed `text` (code page 852) somewhere.
  bool ever_shown(std::string_view text) const {
    for (const auto& screen : backend.history())
      for (int r = 0; r < platform::kRows; ++r) {
        std::string row;
        for (int c = 0; c < platform::kColumns; ++c)
          row += static_cast<char>(screen[static_cast<std::size_t>(r * 80 + c)].ch);
        if (row.find(text) != std::string::npos) return true;
      }
    return false;
  }
};

// A fresh empty folder under the system's temporary folder.
inline std::filesystem::path temp_folder(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() /
           ("drux-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace drux::test
