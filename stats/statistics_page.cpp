// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_page.h"

#include <array>
#include <string>
#include <string_view>

#include "console/attributes.h"
#include "console/console.h"
#include "console/console_snapshot.h"
#include "content/exercise_set.h"
#include "platform/cp852_literal.h"
#include "stats/counters.h"
#include "stats/exercise_table.h"

namespace drux::stats {
namespace {

// The work mode as a block letter, five rows from column 66 (mode 7 has none).
constexpr std::array<std::array<std::string_view, 5>, 6> kModeLetters = {{
    {" ████"_cp, "  ██"_cp, "  ██"_cp, "  ██"_cp, " ████"_cp},
    {"█████▄"_cp, "██  ██"_cp, "█████▀"_cp, "██"_cp, "██"_cp},
    {"█████▄"_cp, "██  ██"_cp, "█████▀"_cp, "██  ██"_cp, "█████▀"_cp},
    {"██  ██"_cp, "██  ██"_cp, "██  ██"_cp, "██  ██"_cp, "██████"_cp},
    {"██"_cp, "██"_cp, "██"_cp, "██"_cp, "██████"_cp},
    {"██████"_cp, "  ██"_cp, "  ██"_cp, "  ██"_cp, "  ██"_cp},
}};

// Indexed by work mode less one, like the letters, but with a seventh entry: mode 7 has a caption
// and no letter. Each text is at most 17 characters, so it fits the 19-column window that
// draw_mode opens for it.
constexpr std::array<std::array<std::string_view, 2>, 7> kModeCaptions = {{
    {"Nepravilne udarce"_cp, " I G N O R I R A"_cp},
    {"Vrstico z napako"_cp, "tipkaj  PONOVNO!"_cp},
    {"Omogoča  brisanje"_cp, "s tipko BACKSPACE"_cp},
    {"Omogoča urejanje!"_cp, "Brisanje in popr."_cp},
    {"   Lahek test ? "_cp, " ????????????????"_cp},
    {"Lahko greš dalje,"_cp, "upošteva  ZAMIKE!"_cp},
    {"Neodvisno  delo!"_cp, "Shranjevanje ???"_cp},
}};

// An 8.3 name: it ends one column inside the right box.
constexpr std::size_t kFileNameWidth = 12;

// Puts the line break before each line but the first, so nothing follows the last one and the
// cursor stays on it. Lines start at the left edge of the window the caller has set.
void write_lines(console::Console& con, const std::string_view* lines, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) con.put_string("\r\n");
    con.put_string(lines[i]);
  }
}

// The running figures of the exercise panel: its speed and its time.
void show_exercise_clock(const StatisticsPage& page) {
  // Both figures end in column 54, under the others of the panel, whose rows start at column 31
  // and are 24 characters long. The speed takes 7 columns from 48 on row 8, the time 10 from 45 on
  // row 9. Fixed widths let a refresh overwrite the old figure without clearing it.
  auto& con = page.con;
  const TimeSplit t = split_duration(page.stats.exercise_seconds);
  con.set_window(48, 8, 56, 9);
  con.put_formatted("%7.1lf", page.stats.exercise_speed);
  con.set_window(45, 9, 56, 9);
  con.put_formatted("%02d:%02d:%04.1lf", t.hours, t.minutes, t.seconds);
}

void draw_totals(const StatisticsPage& page) {
  auto& con = page.con;
  const auto& s = page.stats;
  const TimeSplit t = split_duration(s.total_seconds);
  con.set_window(5, 4, 56, 12);
  con.put_formatted("OPRAVLJENIH VAJ   %5d\r\n", s.exercises_done);
  con.put_formatted("SKUPEN ČAS   %02d:%02d:%04.1lf\r\n"_cp.c_str(), t.hours, t.minutes, t.seconds);
  // The profile's text is itself the format: it must hold exactly one conversion for a double and
  // end in a NUL, as data() passes no length on.
  const std::string_view speed_line =
      page.profile.speed_line.empty() ? "UDARCEV/min     %7.1lf\r\n" : page.profile.speed_line;
  con.put_formatted(speed_line.data(), s.total_speed);
  con.put_formatted("VSEH  UDARCEV    %6d\r\n", s.total_strokes);
  con.put_formatted("VSEH  NAPAK       %5d\r\n", s.total_errors);
  con.put_formatted("NAPAK V PROC.   %6.2f%%\r\n", s.total_error_percent);
}

void draw_saved_stamp(const StatisticsPage& page) {
  auto& con = page.con;
  const auto& d = page.date;
  // Only the time is read from the clock at this moment; the date is the one the caller put in the
  // page.
  const platform::TimeOfDay t = con.read_system_time();
  // The window of the exercise panel: a saved copy has the stamp where the screen has the current
  // exercise.
  con.set_window(31, 4, 56, 12);
  con.put_string(page.profile.saved_banner);
  con.put_formatted("       %02d.%02d.%04d\r\n\n", d.day, d.month, d.year);
  con.put_formatted("   ob  %02d:%02d:%02d.%02d", t.hour, t.minute, t.second, t.hundredths);
}

void draw_exercise_panel(const StatisticsPage& page) {
  auto& con = page.con;
  auto& s = page.stats;
  con.set_window(31, 4, 56, 12);
  con.put_formatted("TRENUTNA VAJA........%03d\r\n",
                    content::shown_number(page.set, content::exercise_on_screen(page.position)));
  con.put_formatted("NAPAK PRI VAJI   %7d\r\n", s.exercise_errors);
  con.put_formatted("NAPAK V PROC.    %6.2f%%\r\n", s.exercise_error_percent);
  con.put_formatted("UDARCEV PRI VAJI   %5d\r\n", s.exercise_strokes);
  // Speed and time get only their labels here. Their figures come from show_exercise_clock, which
  // the refresh loop calls again without redrawing the rest of the panel.
  con.put_string("UDARCEV/min\r\n");
  con.put_string("TEKOČI ČAS"_cp);
  measure_exercise(page.stats, con.ticks());
  show_exercise_clock(page);
}

void draw_right_box(const StatisticsPage& page) {
  auto& con = page.con;
  const auto& p = page.profile;
  con.draw_single_frame(58, 2, 78, 10, p.accent, false);
  if (p.stats_show_file) {
    con.set_window(58, 8, 80, 10);
    // The 21 characters run from column 58 to 78, so both end pieces land on the sides of the
    // frame drawn above and divide the box at row 8.
    con.put_string("├───────────────────┤"_cp);
    con.set_window(59, 9, 80, 10);
    if (!page.exercise_file_name.empty()) {
      // The field is made for a DOS name; a longer host name would run over
      // both frames and wrap onto the bottom border.
      con.put_string("Vaje:  ");
      con.put_text(page.exercise_file_name.substr(
          0, kFileNameWidth));  // a host name may hold any byte: shown as glyphs
    } else {
      // The placeholder is 12 characters, the full width of the file name field, so label and
      // field fill the 19 columns inside the box either way.
      con.put_string("Vaje:  ****????****");
    }
  }
  // A logo of several texts gets rows 3 to 7, a single one rows 3 and 4, which keeps it clear of
  // the divider and the file name below.
  if (p.stats_logo.size() > 1)
    con.set_window(59, 3, 79, 7);
  else
    con.set_window(59, 3, 79, 4);
  for (auto line : p.stats_logo) con.put_string(line);
}

// Must follow draw_right_box: the letter stands inside that frame, in the rows the logo may use,
// and would be overdrawn if it came first. The letter blinks while the exercise is unfinished.
void draw_mode(const StatisticsPage& page) {
  auto& con = page.con;
  const auto& p = page.profile;
  con.set_window(66, 3, 76, 11);
  if (!page.stats.exercise_complete) con.set_attribute(p.accent_blink);
  if (page.work_mode >= 1 && page.work_mode <= 6) {
    const auto& letter = kModeLetters[static_cast<std::size_t>(page.work_mode - 1)];
    write_lines(con, letter.data(), letter.size());
  }
  // Ends the blinking before the caption and whatever is drawn after it.
  con.set_attribute(p.accent);
  // Rows 8 and 9 hold either the file name or this caption, never both. The range test also guards
  // the table index.
  if (!p.stats_show_file && page.work_mode >= 1 && page.work_mode <= 7) {
    con.set_window(60, 8, 78, 12);
    const auto& caption = kModeCaptions[static_cast<std::size_t>(page.work_mode - 1)];
    write_lines(con, caption.data(), caption.size());
  }
}

// F6 with an exercise in progress: the clock keeps running on the page
// until a key arrives, which is then taken and dropped.
void run_clock_until_key(const StatisticsPage& page) {
  auto& con = page.con;
  con.show_any_key_prompt(23, con.colours().window);
  con.cursor_hide();
  con.set_attribute(page.profile.accent);
  // Refreshed on a quarter-second grid; a key ends the wait at once.
  constexpr std::uint64_t kRefreshMs = 250;
  // The grid starts now, and a key already waiting skips the loop altogether.
  std::uint64_t next = con.milliseconds();
  bool key = con.key_waiting();
  while (!key) {
    measure_exercise(page.stats, con.ticks());
    show_exercise_clock(page);
    const std::uint64_t now = con.milliseconds();
    next += kRefreshMs;
    // Keeps next above now, which the unsigned subtraction below relies on. With next at 1250 and
    // now at 1252, next becomes 1500 and the wait is 248 ms; had now been 1600, next would move to
    // 1850 and the wait be a full 250.
    if (next <= now) next = now + kRefreshMs;  // fell behind: no burst of refreshes
    key = con.wait_for_key(static_cast<int>(next - now));
  }
  con.cursor_show();
  // Takes the key that ended the wait; left in place, it would answer the next read.
  con.read_key();
}

int draw_page(const StatisticsPage& page, bool to_file, const std::function<void()>& page_full) {
  auto& con = page.con;
  auto& s = page.stats;
  const auto& p = page.profile;

  con.draw_double_frame(1, 1, 80, 23, con.colours().page, false);
  con.set_attribute(console::kBlackOnGrey);
  con.set_window(5, 1, 70, 1);
  // The name is a view and may lack a closing NUL, which %s needs, hence the copy.
  con.put_formatted(" STATISTIKA-UPORABNIK: %s ", std::string(page.user_name).c_str());
  con.set_window(60, 1, 79, 1);
  con.put_formatted(" NAČIN DELA  (%1d) "_cp.c_str(), page.work_mode);

  if (!s.exercise_complete) measure_exercise(page.stats, con.ticks());
  // Both percentages are derived afresh from the counters and stored in the session, so this has
  // to come before the totals and the exercise panel are drawn, as those only print them.
  s.total_error_percent = error_percent(s.total_errors, s.total_strokes);
  s.exercise_error_percent = error_percent(s.exercise_errors, s.exercise_strokes);

  con.draw_double_frame(3, 2, 56, 10, console::kYellowOnBlack, false);
  con.set_attribute(console::kBlackOnGrey);
  con.set_window(1, 1, 80, 25);
  con.goto_xy(5, 3);
  con.put_string("   SKUPNA STATISTIKA   ");
  if (!to_file) {
    con.goto_xy(31, 3);
    con.put_string("   STATISTIKA ZA VAJO   ");
  }
  con.set_attribute(p.accent);
  draw_totals(page);
  // Seven bars, rows 3 to 9, part the two halves inside the frame that spans rows 2 to 10.
  con.set_window(29, 3, 30, 14);
  con.put_string("│\r\n│\r\n│\r\n│\r\n│\r\n│\r\n│"_cp);
  if (to_file)
    draw_saved_stamp(page);
  else
    draw_exercise_panel(page);

  draw_right_box(page);
  draw_mode(page);
  if (s.exercises_done > 0)
    draw_exercise_table(con, s, p, page.set.exercise_number_base, page_full);

  // Only a complete exercise yields a choice. With one still running, the screen page waits on the
  // ticking clock, while the copy for the file returns at once.
  if (s.exercise_complete) return con.prompt_next_same_any(23, 0x70);
  if (!to_file) run_clock_until_key(page);
  return 0;
}

}  // namespace

int show_statistics(const StatisticsPage& page, bool to_file,
                    const std::function<void()>& page_full) {
  auto& con = page.con;
  // Nothing is saved or restored on this path, because the caller still has to read the finished
  // page off the screen.
  if (to_file) return draw_page(page, to_file, page_full);
  // Lives until the return, so it is released after the screen rectangle has been popped. Push and
  // pop must stay paired: an early return between them would leave the saved screen on the stack.
  console::ConsoleSnapshot keep(con);
  con.push_screen_rect(1, 1, 80, 25);
  const int choice = draw_page(page, to_file, page_full);
  con.pop_screen_rect();
  return choice;
}

// The order matters. The exercise is added first, so that the page shows totals that include it,
// and the counters restart only when the learner has left the page, with a fresh tick reading, so
// that time spent reading is not charged to the next exercise.
int close_exercise(const StatisticsPage& page) {
  add_to_totals(page.stats, page.profile.net_error_penalty, page.con.ticks());
  const int choice = show_statistics(page, false);
  restart_exercise_counters(page.stats, page.con.ticks());
  return choice;
}

int ask_save_statistics(console::Console& con) {
  con.draw_double_frame(8, 7, 72, 17, console::kBlackOnGrey, false);
  con.put_formatted("\r\n%s\r\n\n%s",
                    " TRENUTNA STATISTIKA BO POBRISANA!  ALI JO SHRANIM NA DISKETO?",
                    "   Pred shranjevanjem VSTAVI DISKETO v disketno enoto A !!!");
  con.set_attribute(console::kWhiteOnBlack);
  con.set_window(1, 1, 80, 25);
  con.goto_xy(19, 15);
  con.put_string(" S = shrani na disketo        N = ne shrani ");
  con.set_attribute(console::kBlinkingWhiteOnBlack);
  // The text above is 44 characters from column 19, so this arrow follows at column 63; the other
  // fills columns 14 to 18, right before the text.
  con.put_string("<<<<█"_cp);
  con.goto_xy(14, 15);
  con.put_string("█>>>>"_cp);
  con.cursor_hide();
  int k;
  do {
    k = con.read_key();
    // Folds a to z to capitals: 's' is 115 and becomes 83, 'S'. Keys other than S and N, Esc and
    // Enter among them, are ignored, so the question cannot be left unanswered.
    if (k >= 97 && k <= 122) k -= 32;
  } while (k != 'S' && k != 'N');
  con.goto_xy(40, 17);
  con.cursor_show();
  return k;
}

}  // namespace drux::stats
