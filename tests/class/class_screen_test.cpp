// SPDX-License-Identifier: GPL-3.0-or-later
#include "class/class_screen.h"

#include <gtest/gtest.h>

#include <regex>

#include "class/class_fixture.h"
#include "class/class_options.h"
#include "class/class_report.h"
#include "console/attributes.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/learner_record.h"
#include "support/harness.h"

namespace drux::test {
namespace {

namespace fs = std::filesystem;
using classroom::Column;

// Turns a code page 852 literal into the type Screen::row returns, so that expected and drawn text
// compare byte for byte.
std::string str(std::string_view text) {
  return std::string(text);
}

// Takes year, month, day and swaps them, since the date structure is filled in the order day,
// month, year.
long day(int y, int m, int d) {
  return stats::day_number({d, m, y});
}

// The class of the screen: three learners in folders of their own, dated
// up to the headless backend's today (22.12.2026), Bor's second name one
// letter off and one of his rows broken.
fs::path screen_class(const std::string& name) {
  const fs::path root = temp_folder(name);
  std::string ana = kExerciseHeader;
  // Days 19 to 22, exercises 30 to 33, errors 8, 6, 4, 2 and speeds 150 to 180. Over the four rows
  // that is 20 errors in 800 strokes, 2.5 %, a mean speed of 165 and four minutes: the figures
  // expected of Ana on the screen and in the CSV.
  for (int i = 0; i < 4; ++i)
    ana += exercise_line("2026-12-" + std::to_string(19 + i), "10:00:00", "DRUX", "Ana", 30 + i,
                         200, 8 - 2 * i, 60, 150 + 10 * i);
  append_text(root / "ana/DRUXZGOD.CSV", ana);
  // f is missed 40 times in 200 tries, j once in 201, which makes f the key named in her last
  // column.
  append_text(root / "ana/DRUXTIPK.CSV", kKeyHeader +
                                             key_line("2026-12-21", "Ana", "f", 160, 40, 300) +
                                             key_line("2026-12-21", "Ana", "j", 200, 1, 200));
  // The broken row is the third line of the file, after the heading and Bor's good row; the notes
  // are expected to cite that number. The row after it must still be read, or Boor would not
  // appear at all.
  append_text(root / "bor/DRUXZGOD.CSV",
              kExerciseHeader +
                  exercise_line("2026-12-01", "09:00:00", "DRUX2", "Bor", 12, 300, 3, 90, 120) +
                  "2026-12-02,oops\r\n" +
                  exercise_line("2026-12-03", "09:00:00", "DRUX2", "Boor", 13, 300, 30, 90, 130));
  append_text(root / "cene/DRUXZGOD.CSV",
              kExerciseHeader +
                  exercise_line("2026-12-22", "08:00:00", "MOLVA", "Cene", 3, 100, 1, 30, 200));
  return root;
}

// The last day is fixed to the backend's date, so the figures that look back a number of days do
// not depend on when the test runs.
stats::ClassSummary summary_of(const fs::path& root) {
  stats::ClassOptions o;
  o.last_day = day(2026, 12, 22);
  return stats::summarise_class({root}, o);
}

// The backend is declared before the console because members are built in order and the console is
// constructed on it. Rows and columns count from 1, one byte to a cell, so index n of a row's text
// is screen column n + 1.
struct Screen {
  platform::HeadlessBackend backend;
  console::Console con{backend};
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(con.cell(c, r).ch);
    return s;
  }
  std::string rows() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += row(r) + "\n";
    return s;
  }
};

// Starts by name, ascending. The order holds indices into s.learners, so a state is valid only
// with the summary it was made from.
classroom::ScreenState first_state(const stats::ClassSummary& s) {
  classroom::ScreenState state;
  state.order = classroom::sorted_by(s, Column::name, true);
  return state;
}

TEST(ClassScreen, RowsFiguresClassRowAndNotes) {
  const auto root = screen_class("class-screen");
  const auto s = summary_of(root);
  Screen sc;
  classroom::draw_class_screen(sc.con, s, {root}, first_state(s));
  // Frame corners and the title.
  EXPECT_EQ(sc.row(1).substr(0, 1), str("╔"_cp));
  EXPECT_EQ(sc.row(25).substr(79, 1), str("╝"_cp));
  // Four learners out of three folders: Bor and Boor share a file but count separately, as
  // learners are told apart by name.
  EXPECT_NE(sc.row(1).find(str(" RAZRED: 4 učenci "_cp)), std::string::npos);
  //                 Učenec    vaja     dn  min dn  min DRX DR2 MKR MLV u/m  +/- nap%  +/- cilj tip
  EXPECT_EQ(
      sc.row(4),
      str("║Ana       22.12.26  4    4  4    4  33             165       2.5      da   f  ║"_cp));
  // 30 errors in 300 strokes are 10 %, over the 3 % target, hence "ne". The day lies outside the
  // shorter period, which shows 0 and 0, but inside the longer one, where 90 seconds appear as 2
  // minutes. The star refers to the note on similar names in row 23.
  EXPECT_EQ(
      sc.row(5),
      str("║Boor    * 03.12.26  0    0  1    2      13         130      10.0      ne      ║"_cp));
  EXPECT_EQ(
      sc.row(6),
      str("║Bor     * 01.12.26  0    0  1    2      12         120       1.0      da      ║"_cp));
  // Half a minute is shown as 1, so a short exercise does not look like none. The exercise number
  // stands under MLV, the column of the program that wrote the row.
  EXPECT_EQ(
      sc.row(7),
      str("║Cene      22.12.26  1    1  1    1               3 200       1.0      da      ║"_cp));
  // The class row keeps its place at row 20 however few learners are above it.
  EXPECT_EQ(sc.row(20).substr(1, 6), "RAZRED");
  EXPECT_NE(sc.row(22).find(str("Preskočene vrstice: 1 (bor/DRUXZGOD.CSV:3)"_cp)),
            std::string::npos);
  EXPECT_NE(sc.row(23).find(str("* Morda isti učenec: Boor in Bor"_cp)), std::string::npos);
}

TEST(ClassScreen, SortsByTheColumnUnderTheCursor) {
  const auto root = screen_class("class-sort");
  const auto s = summary_of(root);
  Screen sc;
  auto state = first_state(s);
  const auto names = [&] {
    std::string order;
    for (auto i : state.order) order += s.learners[i].name + " ";
    return order;
  };
  // Boor sorts before Bor, since o comes before r in the third letter.
  EXPECT_EQ(names(), "Ana Boor Bor Cene ");
  // To the speed column, then S: slowest first; S again: fastest first.
  for (int i = 0; i < static_cast<int>(Column::speed); ++i)
    classroom::handle_key(sc.con, s, state, keys::kRight, 0.03);
  EXPECT_EQ(state.column, Column::speed);
  // Speeds are 120 for Bor, 130 for Boor, 165 for Ana and 200 for Cene. A first S on a column
  // sorts upwards and a second one reverses it; a small s counts as the same key.
  classroom::handle_key(sc.con, s, state, 'S', 0.03);
  EXPECT_EQ(names(), "Bor Boor Ana Cene ");
  classroom::handle_key(sc.con, s, state, 's', 0.03);
  // Ana was under the cursor at the start, at index 0. After two sorts she is at index 1, so the
  // cursor's row must have moved with her.
  EXPECT_EQ(names(), "Cene Ana Boor Bor ");
  // The cursor stays on its learner; the heading under it is marked.
  EXPECT_EQ(s.learners[state.order[static_cast<std::size_t>(state.row)]].name, "Ana");
  classroom::draw_class_screen(sc.con, s, {root}, state);
  // Column 54 of row 3 belongs to the speed heading. Learners start at row 4, so Ana at index 1 is
  // on row 5.
  EXPECT_EQ(sc.con.cell(54, 3).attr, console::kBlackOnGrey);
  EXPECT_EQ(sc.con.cell(2, 5).attr, console::kBlackOnGrey);  // Ana's row, now second
  // The target column sorts those who miss it first, the furthest exercise
  // with those who never ran the program last either way.
  state.column = Column::drux2;
  classroom::handle_key(sc.con, s, state, 'S', 0.03);
  // Ascending gives Bor 12, Boor 13, and the reverse swaps just those two. Ana and Cene have no
  // exercise in this program and stay at the end both times, so an empty value is not simply
  // treated as the lowest number.
  EXPECT_EQ(names(), "Bor Boor Ana Cene ");
  classroom::handle_key(sc.con, s, state, 'S', 0.03);
  EXPECT_EQ(names(), "Boor Bor Ana Cene ");
  // True means the key leaves the screen, false that it stays open.
  EXPECT_TRUE(classroom::handle_key(sc.con, s, state, keys::kEsc, 0.03));
  EXPECT_TRUE(classroom::handle_key(sc.con, s, state, keys::kF10, 0.03));
  EXPECT_FALSE(classroom::handle_key(sc.con, s, state, keys::kDown, 0.03));
}

TEST(ClassScreen, EnterShowsTheLearnersPageAsF11DrawsIt) {
  const auto root = screen_class("class-enter");
  const auto s = summary_of(root);
  // The learner's own F11, on drive A of her folder, back at her last
  // exercise (33) in drux.
  Harness h;
  // The engine is set up by hand to match what the class screen gathers from the files: same
  // folder, same name, same exercise. A difference in any of these could change the page.
  h.e.drives.roots['A'] = root / "ana";
  h.e.history_on = true;
  h.e.user_name = "Ana";
  h.e.position.exercise = *content::exercise_from_shown_number(h.e.set, 33);
  h.backend.keep_history(true);
  // Queued before the call, because the page waits for a key and nobody is there to press one.
  // Keeping the history has to be on by then too, as the page is gone from the screen afterwards.
  h.backend.push_key(keys::kEsc);
  session::show_progress(h.e);
  ASSERT_FALSE(h.backend.history().empty());
  const auto f11 = h.backend.history().back();

  Screen sc;
  sc.backend.keep_history(true);
  auto state = first_state(s);
  sc.backend.push_key(keys::kEsc);
  classroom::handle_key(sc.con, s, state, keys::kEnter, 0.03);
  ASSERT_FALSE(sc.backend.history().empty());
  const auto page = sc.backend.history().back();
  // Counts the cells whose character or colour differs, so a mismatch is reported as one number
  // instead of a failure for each cell.
  int differing = 0;
  for (std::size_t i = 0; i < page.size(); ++i)
    differing += page[i].ch != f11[i].ch || page[i].attr != f11[i].attr;
  EXPECT_EQ(differing, 0);
  // And it is her page: f in the weakest keys.
  std::string text;
  // Two blank screens would also be equal; finding the heading shows that a progress page was
  // really drawn.
  for (const auto& cell : page) text += static_cast<char>(cell.ch);
  EXPECT_NE(text.find(str("NAPREDEK"_cp)), std::string::npos);
}

TEST(ClassScreen, AClassWithoutRecordsSaysSo) {
  // The folder has no record files, so the summary has no learners and the order is empty.
  const auto root = temp_folder("class-empty");
  const auto s = summary_of(root);
  Screen sc;
  auto state = first_state(s);
  classroom::draw_class_screen(sc.con, s, {root}, state);
  EXPECT_NE(sc.row(22).find(str("V danih mapah ni zapisov o vajah."_cp)), std::string::npos);
  // Nothing to open, nothing to sort, and no key breaks it.
  for (int key : {keys::kEnter, keys::kDown, keys::kUp, keys::kPageDown, keys::kEnd, int('S')})
    EXPECT_FALSE(classroom::handle_key(sc.con, s, state, key, 0.03));
  // With no rows, End and PageDown must not push the cursor to -1 or past the list.
  EXPECT_EQ(state.row, 0);
}

TEST(ClassScreen, ScrollsToKeepTheCursorInView) {
  const auto root = temp_folder("class-many");
  // Forty names, U100 to U139, all of one length, so sorting by name keeps the order in which they
  // were written.
  std::string rows = kExerciseHeader;
  for (int i = 0; i < 40; ++i)
    rows += exercise_line("2026-12-01", "10:00:00", "DRUX", "U" + std::to_string(100 + i), 1, 100,
                          1, 60, 100);
  append_text(root / "DRUXZGOD.CSV", rows);
  const auto s = summary_of(root);
  Screen sc;
  auto state = first_state(s);
  classroom::handle_key(sc.con, s, state, keys::kPageDown, 0.03);
  classroom::handle_key(sc.con, s, state, keys::kPageDown, 0.03);
  // Each PageDown moves the 16 rows between 4 and 19, so two reach index 32. The list scrolls just
  // far enough to have the cursor on its last line: top is 32 - 16 + 1 = 17.
  EXPECT_EQ(state.row, 32);
  EXPECT_EQ(state.top, 32 - classroom::kVisibleRows + 1);
  classroom::handle_key(sc.con, s, state, keys::kEnd, 0.03);
  classroom::draw_class_screen(sc.con, s, {root}, state);
  // End puts the last learner on the last list row, directly above the class row, which does not
  // scroll.
  EXPECT_EQ(sc.row(19).substr(1, 4), "U139");
  EXPECT_EQ(sc.row(20).substr(1, 6), "RAZRED");
  classroom::handle_key(sc.con, s, state, keys::kHome, 0.03);
  EXPECT_EQ(state.top, 0);
}

// --- Reports -----------------------------------------------------------

TEST(ClassReport, HtmlHoldsARowAndAChartPerLearnerAndNeedsNothingElse) {
  const auto root = screen_class("class-html");
  const auto s = summary_of(root);
  // The 0 is the first day of the period and means no lower limit, as period_of gives it when no
  // period is asked for.
  const std::string html = classroom::html_report(s, {{root}, 0, day(2026, 12, 22), 0.03});
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<tr class=\"ucenec\">"), 4u);
  EXPECT_EQ(count("<svg class=\"graf\""), 4u);
  EXPECT_EQ(count("<line class=\"cilj\""), 4u);
  EXPECT_EQ(count("<svg class=\"tipkovnica\""), 1u);
  EXPECT_EQ(count("<script"), 0u);
  EXPECT_EQ(count("@page"), 1u);
  // Nothing fetched: the only address is SVG's name space.
  EXPECT_EQ(count("http"), count("xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_NE(html.find("bor/DRUXZGOD.CSV, vrstica 3"), std::string::npos);
  EXPECT_NE(html.find("Morda isti učenec: Boor in Bor"), std::string::npos);
}

TEST(ClassReport, NamesAreEscapedInHtmlAndQuotedAsTextInCsv) {
  const auto root = temp_folder("class-hostile-names");
  append_text(
      root / "DRUXZGOD.CSV",
      kExerciseHeader +
          exercise_line("2026-12-01", "10:00:00", "DRUX", "=HYPERLINK(\"x\")", 1, 100, 1, 60, 100) +
          exercise_line("2026-12-01", "10:00:00", "DRUX", "<b>Eva</b>", 1, 100, 1, 60, 100) +
          exercise_line("2026-12-01", "10:00:00", "DRUX", "+1", 1, 100, 1, 60, 100, "@root"));
  const auto s = summary_of(root);
  // Stops here if a name was rejected or merged, as the searches below would then fail for another
  // reason.
  ASSERT_EQ(s.learners.size(), 3u);
  const std::string html = classroom::html_report(s, {{root}, 0, day(2026, 12, 22), 0.03});
  EXPECT_EQ(html.find("<b>Eva"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;Eva&lt;/b&gt;"), std::string::npos);
  const std::string csv = classroom::csv_report(s);
  // A spreadsheet takes a cell starting with =, + or @ as a formula. An apostrophe in front makes
  // it text, and the quotes inside the name are doubled as CSV requires. The account column is
  // held to the same rule as the name.
  EXPECT_NE(csv.find("\"'=HYPERLINK(\"\"x\"\")\""), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"'+1\""), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"'@root\""), std::string::npos) << csv;
  // Every line ends in CR LF, and the heading comes first.
  EXPECT_TRUE(csv.starts_with("Učenec,\"Zadnja vaja\","));
  // Finds a line feed with anything but a carriage return before it.
  std::regex bare_lf("[^\r]\n");
  EXPECT_FALSE(std::regex_search(csv, bare_lf));
}

// Whatever does not fit its cells is shown as near as the cells allow, and
// the reports, which are not bound to cells, give it whole.
TEST(ClassTable, FiguresTooWideForTheirCellsLoseDecimalsFirstAndReportsKeepThemWhole) {
  stats::LearnerSummary l;
  l.name = "Ana";
  l.minutes_30 = 12345;
  l.error_percent = 100.0;
  l.error_change = -10.3;
  l.speed_change = -1500;
  using classroom::Column;
  // Figures have four cells here. 100.0 and -10.3 fit once the decimal is dropped, while 12345 and
  // -1500 do not fit even as whole numbers and stop at the nearest value that does, 9999 and -999.
  const struct {
    Column column;
    std::string screen, report;
  } cases[] = {
      {Column::minutes_30, "9999", "12345"},
      {Column::errors, "100", "100.0"},
      {Column::error_change, "-10", "-10.3"},
      {Column::speed_change, "-999", "-1500"},
  };
  stats::ClassSummary s;
  s.learners.push_back(l);
  const std::string csv = classroom::csv_report(s);
  for (const auto& c : cases) {
    EXPECT_EQ(classroom::cell_text(l, c.column), c.screen) << c.report;
    // The commas on both sides make the whole field match, so a shortened or longer figure would
    // not pass.
    EXPECT_NE(csv.find("," + c.report + ","), std::string::npos) << c.report << "\n" << csv;
  }
}

TEST(ClassReport, NoControlCharacterOfALearnersFilesReachesAReportOrANote) {
  // An account edited into the record and a folder named to clear the
  // teacher's screen and retitle the window, in the notes on stderr.
  const auto root = temp_folder("class-control-characters");
  // Two terminal sequences: the first sets the window title to x and ends with the bell character,
  // the second clears the screen.
  const std::string attack = "\x1b]0;x\x07\x1b[2J";
  append_text(
      root / "a" / "DRUXZGOD.CSV",
      kExerciseHeader +
          exercise_line("2026-12-01", "10:00:00", "DRUX", "Eva", 1, 100, 1, 60, 100, attack) +
          exercise_line("2026-12-01", "10:00:00", "DRUX", "Eva", 1, 100, 1, 60, 100, "eva"));
  // The row is malformed on purpose, so that the note about it has to cite the path, and with it
  // the folder's name.
  append_text(root / attack / "DRUXZGOD.CSV", kExerciseHeader + "2026-12-01,10:00\r\n");
  const auto s = summary_of(root);
  ASSERT_EQ(s.duplicates.size(), 1u);
  ASSERT_EQ(s.malformed_rows.size(), 1u);
  // Carriage return and line feed are allowed, as the reports end their lines with them. The cast
  // matters where char is signed: the bytes of č or š would be negative and pass for control
  // characters.
  const auto clean = [](const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') || c == 0x7F;
    });
  };
  EXPECT_TRUE(clean(classroom::csv_report(s)));
  EXPECT_TRUE(clean(classroom::html_report(s, {{root}, 0, day(2026, 12, 22), 0.03})));
  const auto notes = classroom::report_notes(s);
  // Without this, an empty list would let the loop below succeed without checking anything.
  ASSERT_FALSE(notes.empty());
  for (const auto& note : notes) EXPECT_TRUE(clean(note)) << note;
}

TEST(ClassReport, CsvRowsMatchTheTable) {
  const auto root = screen_class("class-csv");
  const auto s = summary_of(root);
  const std::string csv = classroom::csv_report(s);
  // The line ends on both sides pin the complete row, empty fields included: programs she never
  // ran and changes with nothing to compare stay empty instead of becoming 0. The date is in ISO
  // form here, unlike on the screen.
  EXPECT_NE(csv.find("\r\nAna,2026-12-22,4,4,4,4,33,,,,165,,2.5,,da,f,\r\n"), std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nRAZRED,2026-12-22,"), std::string::npos) << csv;
}

// --- The command line --------------------------------------------------

TEST(ClassOptions, DatesPeriodsAndMistakes) {
  EXPECT_EQ(classroom::parse_date("2026-09-01"), day(2026, 9, 1));
  EXPECT_EQ(classroom::parse_date("1.9.2026"), day(2026, 9, 1));
  // Days that do not exist are refused, not carried into the next month. The ISO form needs
  // two-digit months and days, while the form with dots accepts single digits but not a missing
  // year.
  for (const char* wrong : {"2026-02-30", "31.4.2026", "2026-9-1", "jutri", "1.9.", ""})
    EXPECT_FALSE(classroom::parse_date(wrong)) << wrong;

  const auto p = classroom::parse_options({"--dni", "7", "--do", "2026-12-20", "a", "b"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.folders.size(), 2u);
  // The date passed as today lies years away, so using it in place of the given --do would show.
  // Seven days count the last one too: 20 - 7 + 1 = 14.
  const auto [first, last] = classroom::period_of(p.options, {1, 1, 2030});
  EXPECT_EQ(last, day(2026, 12, 20));
  EXPECT_EQ(first, day(2026, 12, 14));
  // The two forms of a date may be mixed, and a period of a single day, first equal to last, is
  // valid.
  EXPECT_EQ(classroom::parse_options({"--od", "2026-01-02", "--do", "2.1.2026", "x"}).error, "");
  const auto all = classroom::parse_options({"--po-racunu", "x"});
  EXPECT_TRUE(all.options.by_account);
  EXPECT_EQ(classroom::period_of(all.options, {22, 12, 2026}),
            std::make_pair(0L, day(2026, 12, 22)));
  // In turn: no folder, an option without its value, zero days, a date that cannot be read, an
  // unknown option, two ways of giving the start, and an end before the start.
  for (const auto& wrong :
       std::vector<std::vector<std::string>>{{},
                                             {"--html"},
                                             {"--dni", "0", "x"},
                                             {"--od", "x", "y"},
                                             {"--kaj", "x"},
                                             {"--od", "2026-01-01", "--dni", "3", "x"},
                                             {"--do", "2026-01-01", "--od", "2026-01-02", "x"}})
    EXPECT_NE(classroom::parse_options(wrong).error, "") << (wrong.empty() ? "" : wrong[0]);
}

TEST(ClassOptions, ReportsNeverGoIntoTheLearnersFolders) {
  const auto root = temp_folder("class-inside");
  fs::create_directories(root / "razred/ana");
  // The report itself need not exist yet; only the folders are created above.
  EXPECT_TRUE(classroom::inside_any(root / "razred/ana/x.html", {root / "razred"}));
  EXPECT_TRUE(classroom::inside_any(root / "razred/../razred/y.csv", {root / "razred"}));
  EXPECT_FALSE(classroom::inside_any(root / "porocilo.html", {root / "razred"}));
  // Shares its first letters with the class folder but is a different one, so paths have to be
  // compared by whole components, not as text.
  EXPECT_FALSE(classroom::inside_any(root / "razred2/x.html", {root / "razred"}));
  // The file name alone decides, in any folder and in any mix of capitals. It must match entirely:
  // a further extension, or none, makes it an ordinary name.
  for (const char* record : {"/srv/7b/eva/DRUXZGOD.CSV", "druxtipk.csv", "A/DruxZgod.Csv"})
    EXPECT_TRUE(classroom::names_a_record(record)) << record;
  for (const char* report : {"razred.csv", "DRUXZGOD.CSV.html", "/tmp/DRUXZGOD"})
    EXPECT_FALSE(classroom::names_a_record(report)) << report;
}

}  // namespace
}  // namespace drux::test
