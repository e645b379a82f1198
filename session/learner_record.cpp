// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/learner_record.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/attributes.h"
#include "content/practice_text.h"
#include "guide/keyboard_guide.h"
#include "guide/progress_page.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/engine.h"
#include "session/practice.h"
#include "session/session_loop.h"
#include "session/session_view.h"
#include "stats/history.h"
#include "stats/progress_view.h"
#include "stats/targets.h"

namespace drux::session {
namespace {

stats::ExerciseFigures figures_of(const Engine& e) {
  const auto& s = e.stats;
  stats::ExerciseFigures f;
  f.work_mode = number_of(e.work_mode);
  f.strokes = s.exercise_strokes;
  f.errors = s.exercise_errors;
  // As the exercise's row on the statistics page has them: measured when
  // its last line was accepted.
  f.seconds = s.exercise_seconds;
  f.gross_speed = s.exercise_speed;
  if (e.exercise_file) f.file_name = e.exercise_file->name;
  return f;
}

// The files of other kinds that the record files must not turn out to be:
// the product file and the exercise file (the statistics files the drives
// name themselves).
std::vector<std::filesystem::path> strangers_of(const Engine& e) {
  std::vector<std::filesystem::path> files;
  if (!e.product.name.empty())
    if (auto product = e.drives.resolve(e.product.name)) files.push_back(std::move(*product));
  if (e.exercise_file) {
    if (!e.exercise_file->host.empty())
      files.push_back(e.exercise_file->host);
    else if (auto file = e.drives.resolve(e.exercise_file->dos_path))
      files.push_back(std::move(*file));
  }
  return files;
}

}  // namespace

// Has to run while the counters, the tally and the position still describe the finished exercise;
// end_of_exercise clears the tally and moves on only afterwards.
bool record_completed_exercise(Engine& e) {
  stats::SessionExercise done;
  done.figures = figures_of(e);
  done.chars = stats::char_figures(e.tally);
  done.exercise = content::shown_number(e.set, content::exercise_on_screen(e.position));
  // Stays true when the history is off, so the caller then has no failure to tell.
  bool told_or_fine = true;
  // One reading of the clock gives both the record's date and the stamp's date and time, so the
  // two cannot fall on different days around midnight.
  const platform::DateTime when = e.con.read_system_date_time();
  done.date = when.date;
  if (e.history_on) {
    const stats::HistoryStamp stamp{
        when.date,
        when.time,
        e.profile.program_name,
        e.user_name,
        content::shown_number(e.set, content::exercise_on_screen(e.position)),
        e.account};
    done.written = stats::write_history(e.drives, stamp, done.figures, done.chars, strangers_of(e));
    // The write is tried again for each completed exercise, but once the learner has been told of
    // a failure, later ones answer true and the message is not repeated.
    told_or_fine = done.written || e.history_failure_told;
  }
  // The move empties `done`, so it comes after write_history has used the figures and `written`
  // has been set. The exercise joins the session's list even when the files failed.
  e.finished.push_back(std::move(done));
  return told_or_fine;
}

void tell_history_failure(Engine& e) {
  auto& con = e.con;
  e.history_failure_told = true;
  const std::string message = std::string(" Ne morem zapisati datotek ") +
                              std::string(stats::kExerciseHistoryName) + " in " +
                              std::string(stats::kKeyHistoryName) + "!";
  con.save_console_state();
  // The window is cut down to row 24 so that clear_window wipes that row alone; the saved console
  // state brings the former window and attribute back.
  con.set_window(1, 24, 80, 24);
  con.set_attribute(console::kWhiteOnBlack);
  con.clear_window();
  con.put_string(message);
  con.restore_console_state();
  con.backend().note_for_exit(message);
}

stats::ProgressView progress_view_of(Engine& e) {
  auto& con = e.con;
  stats::ProgressQuery query{e.user_name, e.logged_in, con.read_system_date(), {}};
  query.program = e.profile.program_name;
  // With the history off there are no paths, and the view has only this session's finished
  // exercises to draw on.
  const auto paths = e.history_on ? stats::history_paths(e.drives) : std::nullopt;
  const auto taught = taught_text(e);
  stats::PageContext context;
  context.program = e.profile.program_name;
  context.shown_exercise = content::shown_number(e.set, e.position.exercise);
  context.taught = taught;
  context.error_target = e.error_target;
  context.speed_target = stats::speed_target(
      guide::guide_stage_of_exercise(e.set, e.position.exercise, e.profile.group_guide_stages));
  // From the fourth stroke on the exercise is finished first, as for F10.
  context.practice_locked = e.stats.exercise_strokes >= kMoveLockStrokes;
  context.seed = con.milliseconds();
  return stats::progress_view(stats::read_progress(paths, query, e.finished), context);
}

int show_progress(Engine& e) {
  // One view serves both the page and the practice. Its seed is taken from the clock, so a second
  // call could give other lines than the ones the learner was shown.
  const stats::ProgressView view = progress_view_of(e);
  const int key = guide::show_progress_page(e.con, view);
  if (key == keys::kEnter && view.next.advice == stats::Advice::practise_keys) {
    start_practice(e, view.practice_keys, view.practice_lines);
  }
  return key;
}

}  // namespace drux::session
