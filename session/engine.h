// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one run of a program, in one place: the console, the
// program's profile, the exercises and where the learner stands in them,
// the practice that may stand in for the exercise on screen, the editor
// line, the work mode, the counters and the open files. The session's flows
// take it whole; the rules and the drawing below them take only the records
// they use. A test can run many sessions in one process.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/console.h"
#include "content/exercise_file.h"
#include "content/exercise_set.h"
#include "platform/drives.h"
#include "session/line_editor.h"
#include "session/product_file.h"
#include "session/profile.h"
#include "session/session_view.h"
#include "session/work_mode_rules.h"
#include "stats/history.h"
#include "stats/key_tally.h"
#include "stats/session_stats.h"

namespace drux::session {

using content::kLineWidth;
inline constexpr int kMoveLockStrokes = 4;

struct Engine {
  // The one colour role that differs between the programs comes from the
  // profile.
  Engine(console::Console& c, const Profile& p) : con(c), profile(p) {
    con.colours().help_heading = p.stats.accent;
  }

  console::Console& con;
  const Profile& profile;
  platform::DriveMap drives;

  content::ExerciseSet set;
  content::Position position;
  // While a practice stands in for the exercise on screen: the exercise's
  // own lines, which the practice lines replace in `set`.
  std::array<std::string, content::kLinesPerExercise> practised_lines{};
  // The keys the practice drills, told on its screen.
  std::string practice_keys;
  // The coach's error target, a rate (DRUX_ERROR_TARGET).
  double error_target = 0.03;
  stats::SessionStats stats;
  Editor ed;

  WorkMode work_mode = WorkMode::ignore;

  TemplateDisplay display;

  std::string user_name;   // code page 852, at most 26 characters
  bool logged_in = false;  // false: the login was skipped
  // The system account that runs the program, for the record's last column
  // (the programs set it; empty on an engine that tests drive).
  std::string account;
  platform::Date system_date;

  // The file-driven programs: the exercise file the learner chose.
  std::optional<content::ExerciseFile> exercise_file;

  // Work mode 7.
  ProductFile product;

  // Host program that stands in for the statistics viewer; empty: the
  // built-in pager.
  std::string viewer_program;

  // The learner's record: the exercise on screen, key by key; this
  // session's completed exercises; whether the record is kept at all.
  stats::KeyTally tally;
  std::vector<stats::SessionExercise> finished;
  bool history_on = true;
  bool history_failure_told = false;

  const WorkModeRules& rules() const { return rules_of(work_mode); }
};

}  // namespace drux::session
