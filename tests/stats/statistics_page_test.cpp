// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statistics_page.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/statistics.h"
#include "stats/counters.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// Runs the statistics page and the save prompt on the headless harness and compares the result
// cell by cell in code page 852. A test fills the engine's statistics, queues the keys the call
// will wait for, makes the call and then reads the screen. The harness's own text, ch and attr
// read the console as the call left it, while shown and shown_attr read what was presented at the
// last wait. The second view is needed wherever the page gives the old screen back before it
// returns.
std::string cp(std::string_view s) {
  return std::string(s);
}
std::string from_utf8(const char* s) {
  return cp852::from_utf8(s);
}

// What the learner saw when the program last waited.
std::string shown(const Harness& h, int column, int row, int length) {
  std::string s;
  // Columns and rows count from 1, but the presented cells are one flat array of 80 to a row:
  // column 5 on row 9 starts at 8 * 80 + 4 = 644.
  for (int i = 0; i < length; ++i)
    s += static_cast<char>(
        h.backend.presented()[static_cast<std::size_t>((row - 1) * 80 + column - 1 + i)].ch);
  return s;
}
std::uint8_t shown_attr(const Harness& h, int column, int row) {
  return h.backend.presented()[static_cast<std::size_t>((row - 1) * 80 + column - 1)].attr;
}

// Appends to the records already there. Speed and errors derive from the number, so an expected
// row can be worked out by hand: exercise 12 gives 112.0 and 12 % 7 = 5 errors. The stroke and
// error totals stay as they were.
void add_records(Harness& h, std::initializer_list<int> numbers) {
  auto& s = h.e.stats;
  for (int n : numbers) {
    // The count goes up before it serves as the index, so the first record lands in slot 1 and
    // slot 0 is never written.
    ++s.exercises_done;
    const auto i = static_cast<std::size_t>(s.exercises_done);
    s.records.exercise_number[i] = n;
    s.records.speed[i] = 100.0 + n;
    s.records.errors[i] = n % 7;
  }
}

// Makes each exercise number equal to its record's position, so the number in a row also tells
// which record was drawn there.
void add_records_in_order(Harness& h, int count) {
  for (int n = 1; n <= count; ++n) add_records(h, {n});
}

// Kept in UTF-8, where a frame character takes several bytes; from_utf8 must turn it into one byte
// per cell before it is compared. Each line is then 16 cells wide, both borders included.
const char* kHeader = "║ V │U/min│Nap.║";
const char* kRule = "║───┼─────┼────║";

TEST(StatisticsPage, WithNoCompletedExerciseTheTotalsAreZeroAndTheTableIsEmpty) {
  Harness h;
  h.e.system_date = {3, 4, 2025};
  stats::show_statistics(session::statistics_page(h.e), true);
  EXPECT_EQ(h.text(5, 4, 23), "OPRAVLJENIH VAJ       0");
  EXPECT_EQ(h.text(5, 5, 23), cp("SKUPEN ČAS   00:00:00.0"_cp));
  EXPECT_EQ(h.text(5, 6, 23), "UDARCEV/min         0.0");
  EXPECT_EQ(h.text(5, 7, 23), "VSEH  UDARCEV         0");
  EXPECT_EQ(h.text(5, 8, 23), "VSEH  NAPAK           0");
  EXPECT_EQ(h.text(5, 9, 23), "NAPAK V PROC.     0.00%");
  // The table area. Without records not even the header is drawn.
  for (int r = 11; r <= 22; ++r) EXPECT_EQ(h.text(2, r, 78), std::string(78, ' ')) << r;
}

TEST(StatisticsPage, FrameTitleBoxesAndTheSavedStamp) {
  Harness h;
  h.e.system_date = {3, 4, 2025};
  // Hour, minute, second and hundredths, each padded to two digits in the stamp on row 8.
  h.backend.set_now({9, 5, 7, 3});
  h.e.work_mode = session::WorkMode::erase;
  stats::show_statistics(session::statistics_page(h.e), true);
  // In code page 852, 201 and 188 are the upper left and lower right corners of a double frame, so
  // the outer frame ends on row 23.
  EXPECT_EQ(h.ch(1, 1), 201);
  EXPECT_EQ(h.ch(80, 23), 188);
  EXPECT_EQ(h.attr(1, 1), 0x0F);
  EXPECT_EQ(h.text(5, 1, 27), " STATISTIKA-UPORABNIK: Ana ");
  EXPECT_EQ(h.attr(5, 1), 0x70);
  EXPECT_EQ(h.text(60, 1, 17), cp(" NAČIN DELA  (3) "_cp));
  EXPECT_EQ(h.text(5, 3, 23), "   SKUPNA STATISTIKA   ");
  // With true as the second argument the middle box carries the logo, date and time in place of
  // the current exercise, so its title row is blank.
  EXPECT_EQ(h.text(31, 3, 24), std::string(24, ' '));
  EXPECT_EQ(h.ch(3, 2), 201);
  EXPECT_EQ(h.attr(3, 2), 0x0E);
  for (int r = 3; r <= 9; ++r) EXPECT_EQ(h.ch(29, r), 179) << r;
  EXPECT_EQ(h.text(31, 4, 22), "  DRUX DRUX  DRUX DRUX");
  EXPECT_EQ(h.text(31, 6, 17), "       03.04.2025");
  EXPECT_EQ(h.text(31, 8, 18), "   ob  09:05:07.03");
  EXPECT_EQ(h.ch(58, 2), 218);
  EXPECT_EQ(h.text(59, 3, 4), "DRUX");
  EXPECT_EQ(h.text(74, 3, 4), "DRUX");
  // B for work mode 3, blinking while no exercise is complete, and its caption.
  EXPECT_EQ(h.text(66, 3, 6), cp("█████▄"_cp));
  EXPECT_EQ(h.text(66, 7, 6), cp("█████▀"_cp));
  // The high bit of an attribute means blinking: 0x8E is the caption's 0x0E plus 0x80.
  EXPECT_EQ(h.attr(66, 3), 0x8E);
  EXPECT_EQ(h.text(60, 8, 17), cp("Omogoča  brisanje"_cp));
  EXPECT_EQ(h.text(60, 9, 17), "s tipko BACKSPACE");
  EXPECT_EQ(h.attr(60, 8), 0x0E);
}

TEST(StatisticsPage, ErrorPercentages) {
  Harness h;
  h.e.stats.total_strokes = 150;
  h.e.stats.total_errors = 3;
  h.e.stats.exercise_strokes = 4;
  h.e.stats.exercise_errors = 1;
  // With false the page waits for a key, so one must be queued before the call.
  h.backend.push_key('x');
  stats::show_statistics(session::statistics_page(h.e), false);
  // The page works out the percentages itself and leaves them in the engine's statistics: 3 of 150
  // is 2.0 and 1 of 4 is 25.0.
  EXPECT_DOUBLE_EQ(h.e.stats.total_error_percent, 2.0);
  EXPECT_DOUBLE_EQ(h.e.stats.exercise_error_percent, 25.0);
  EXPECT_EQ(shown(h, 5, 9, 23), "NAPAK V PROC.     2.00%");
  EXPECT_EQ(shown(h, 31, 6, 24), "NAPAK V PROC.     25.00%");

  Harness none;
  none.e.stats.total_errors = 0;
  none.e.stats.exercise_errors = 2;  // errors but no strokes
  // Zero strokes must not become a divisor; the answer is 0.0 whatever the error count.
  stats::show_statistics(session::statistics_page(none.e), true);
  EXPECT_EQ(none.e.stats.total_error_percent, 0.0);
  EXPECT_EQ(none.e.stats.exercise_error_percent, 0.0);
}

// A column holds ten records on rows 13 to 22. Record n stands on row 13 + (n - 1) % 10, in the
// column starting at 3 + 15 * ((n - 1) / 10), so record 12 is at column 18, row 14.
TEST(StatisticsPage, TwelveRecordsFillOneColumnAndStartASecondAtColumn18) {
  Harness h;
  add_records_in_order(h, 12);
  stats::show_statistics(session::statistics_page(h.e), true);
  EXPECT_EQ(h.text(3, 11, 16), from_utf8(kHeader));
  EXPECT_EQ(h.text(3, 12, 16), from_utf8(kRule));
  EXPECT_EQ(h.text(3, 13, 16), cp("║  1│101.0│1   ║"_cp));
  EXPECT_EQ(h.text(3, 22, 16), cp("║ 10│110.0│3   ║"_cp));
  // Neighbouring columns share a border, so the second starts at 3 + 16 - 1 = 18.
  EXPECT_EQ(h.text(18, 11, 16), from_utf8(kHeader));
  EXPECT_EQ(h.text(18, 12, 16), from_utf8(kRule));
  EXPECT_EQ(h.text(18, 13, 16), cp("║ 11│111.0│4   ║"_cp));
  EXPECT_EQ(h.text(18, 14, 16), cp("║ 12│112.0│5   ║"_cp));
  EXPECT_EQ(h.ch(18, 15), 186);  // the first column's border
  EXPECT_EQ(h.text(19, 15, 15), std::string(15, ' '));
  // A third column would start at 33; its header must not appear before it has a record.
  EXPECT_EQ(h.text(34, 11, 15), std::string(15, ' '));
}

// A row's colour depends on the record before it: one higher keeps the normal colour, the same
// number blinks, and the jump from 6 to 9 is inverse. Column 4 is the first cell inside the
// border.
TEST(StatisticsPage, RowColoursFollowTheOrderOfTheExercises) {
  Harness h;
  add_records(h, {5, 6, 6, 9});
  stats::show_statistics(session::statistics_page(h.e), true);
  EXPECT_EQ(h.attr(3, 11), 0x0E);  // header
  EXPECT_EQ(h.attr(4, 13), 0x0E);  // 5: the first counts as the next in order
  EXPECT_EQ(h.attr(4, 14), 0x0E);  // 6: next
  EXPECT_EQ(h.attr(4, 15), 0x8E);  // 6 again
  EXPECT_EQ(h.attr(4, 16), 0x70);  // 9: a jump

  // This profile has another normal colour, 0x0B; a repeat adds the blink bit to it, while the
  // jump stays 0x70.
  Harness k(programs::molvkor_profile());
  add_records(k, {5, 6, 6, 9});
  stats::show_statistics(session::statistics_page(k.e), true);
  EXPECT_EQ(k.attr(4, 13), 0x0B);
  EXPECT_EQ(k.attr(4, 15), 0x8B);
  EXPECT_EQ(k.attr(4, 16), 0x70);
}

TEST(StatisticsPage, The51stRecordBreaksThePage) {
  Harness h;
  add_records_in_order(h, 53);
  // Taken by the page break. The call itself passes true and does not wait at the end, so one key
  // is enough.
  h.backend.push_key('z');
  const int beeps = h.backend.beeps();
  stats::show_statistics(session::statistics_page(h.e), true);

  // While it waited: the full first page and the message on the bottom row.
  EXPECT_EQ(shown(h, 63, 22, 16), cp("║ 50│150.0│1   ║"_cp));
  EXPECT_EQ(shown(h, 3, 23, 76), "             PRITISNI KATEROKOLI TIPKO ZA NADALJEVANJE IZPISA!" +
                                     std::string(14, ' '));
  EXPECT_EQ(shown_attr(h, 3, 23), 0x70);
  EXPECT_EQ(h.backend.beeps(), beeps + 1);
  EXPECT_EQ(h.backend.keys_left(), 0u);

  // Afterwards: records 51 onward from column 3, the rest of the table clear.
  EXPECT_EQ(h.text(3, 11, 16), from_utf8(kHeader));
  EXPECT_EQ(h.text(3, 13, 16), cp("║ 51│151.0│2   ║"_cp));
  EXPECT_EQ(h.text(3, 15, 16), cp("║ 53│153.0│4   ║"_cp));
  EXPECT_EQ(h.text(3, 16, 16), std::string(16, ' '));
  EXPECT_EQ(h.text(19, 11, 60), std::string(60, ' '));
  // This is a new message, not a remnant of the one at the break: its text starts four cells
  // further right.
  EXPECT_EQ(h.text(3, 23, 59), "                 PRITISNI KATEROKOLI TIPKO ZA NADALJEVANJE ");
}

TEST(StatisticsPage, MoreThan99ExercisesShowTheFirst99Rows) {
  Harness h;
  add_records_in_order(h, 99);
  // Raises the counter alone, so the total reads 120 while only 99 records have been filled in.
  h.e.stats.exercises_done = 120;
  h.backend.push_key('z');
  stats::show_statistics(session::statistics_page(h.e), true);
  EXPECT_EQ(h.text(5, 4, 23), "OPRAVLJENIH VAJ     120");
  // The second page starts with record 51, which makes 99 its 49th: fifth column, ninth row.
  EXPECT_EQ(h.text(63, 21, 16), cp("║ 99│199.0│1   ║"_cp));
  EXPECT_EQ(h.text(64, 22, 15), std::string(15, ' '));
}

TEST(StatisticsPage, Drux2ShowsTheFirstExerciseAs201AndAsksHowToGoOn) {
  Harness h(programs::drux2_profile());
  h.e.position.exercise = 1;
  add_records(h, {1});
  h.e.stats.exercise_complete = true;
  // F8 and x are passed over; Enter ends the wait and is answered as 13.
  h.backend.push_keys({keys::kF8, 'x', keys::kEnter});
  EXPECT_EQ(stats::show_statistics(session::statistics_page(h.e), false), 13);
  EXPECT_EQ(shown(h, 31, 3, 24), "   STATISTIKA ZA VAJO   ");
  EXPECT_EQ(shown(h, 31, 4, 24), "TRENUTNA VAJA........201");
  // Only the number shown is raised by 200. The record still holds 1, hence the speed of 101.0.
  EXPECT_EQ(shown(h, 3, 13, 16), cp("║201│101.0│1   ║"_cp));
  EXPECT_EQ(shown(h, 59, 3, 7), "DRUX2 .");
  EXPECT_EQ(shown(h, 71, 3, 7), ". DRUX2");
  EXPECT_EQ(shown(h, 18, 23, 44), " ENTER=naslednja   I=ista   P=poljubna vaja ");
  EXPECT_EQ(shown_attr(h, 18, 23), 0x70);
  // The cell right after the 44 of the prompt blinks: 0xF0 is 0x70 plus the blink bit.
  EXPECT_EQ(shown_attr(h, 62, 23), 0xF0);
  // A complete exercise: the letter does not blink.
  EXPECT_EQ(shown_attr(h, 67, 3), 0x0E);
}

TEST(StatisticsPage, FileProgramsShowTheExerciseFileInTheRightBox) {
  Harness h(programs::molvkor_profile());
  stats::show_statistics(session::statistics_page(h.e), true);
  // The block letter stands between the two halves of the logo.
  EXPECT_EQ(h.text(59, 3, 4), "MOLV");
  EXPECT_EQ(h.text(74, 3, 4), "MOLV");
  EXPECT_EQ(h.text(59, 4, 4), cp("╔KOR"_cp));
  EXPECT_EQ(h.text(74, 4, 4), cp("KOR╗"_cp));
  EXPECT_EQ(h.text(59, 5, 4), cp("╠══╣"_cp));
  EXPECT_EQ(h.text(58, 8, 21), cp("├───────────────────┤"_cp));
  // No exercise file has been set, so a filler of 12 characters takes the place of its name.
  EXPECT_EQ(h.text(59, 9, 19), "Vaje:  ****????****");
  EXPECT_EQ(h.attr(59, 9), 0x0B);
  EXPECT_EQ(h.text(5, 6, 23), "UD/min NETO         0.0");
  EXPECT_EQ(h.text(31, 4, 23), "MOLVA    MOLVA    MOLVA");
  // The letter I of work mode 1 but no caption.
  EXPECT_EQ(h.text(66, 3, 5), cp(" ████"_cp));
  EXPECT_EQ(h.text(60, 7, 6), "      ");

  Harness m(programs::molva_profile());
  m.e.exercise_file = content::ExerciseFile{"TEKST1.TXT", "", {}};
  stats::show_statistics(session::statistics_page(m.e), true);
  EXPECT_EQ(m.text(59, 4, 4), cp("╔══╗"_cp));
  EXPECT_EQ(m.text(59, 9, 17), "Vaje:  TEKST1.TXT");
  EXPECT_EQ(m.attr(59, 9), 0x0E);

  // A long host name is cut to the field, so both frames stay whole.
  Harness l(programs::molva_profile());
  l.e.exercise_file = content::ExerciseFile{"vaje_za_tipkanje_del1.txt", "", {}};
  stats::show_statistics(session::statistics_page(l.e), true);
  // The name field is 12 cells, columns 66 to 77, so the box border stays at 78 and the outer
  // frame at 80.
  EXPECT_EQ(l.text(59, 9, 22), cp("Vaje:  vaje_za_tipk│ ║"_cp));
  EXPECT_EQ(l.text(58, 10, 21), cp("└───────────────────┘"_cp));
}

// Mode 3 is not in the table because the frame test above checks its letter and caption.
TEST(StatisticsPage, EveryModeHasItsLetterAndCaption) {
  const struct {
    int mode;
    const char* row3;
    const char* caption;
  } cases[] = {
      {1, " ████", "Nepravilne udarce"},  {2, "█████▄", "Vrstico z napako"},
      {4, "██  ██", "Omogoča urejanje!"}, {5, "██", "   Lahek test ? "},
      {6, "██████", "Lahko greš dalje,"}, {7, "     ", "Neodvisno  delo!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Harness h;
    h.e.work_mode = session::WorkMode{c.mode};
    stats::show_statistics(session::statistics_page(h.e), true);
    // Converted first, because only in code page 852 does the string's size equal the number of
    // cells to read.
    const std::string row3 = from_utf8(c.row3);
    EXPECT_EQ(h.text(66, 3, static_cast<int>(row3.size())), row3);
    const std::string caption = from_utf8(c.caption);
    EXPECT_EQ(h.text(60, 8, static_cast<int>(caption.size())), caption);
  }
}

TEST(StatisticsPage, F6ShowsTheClockRunningUntilAKeyAndTakesTheKey) {
  Harness h;
  // Builds a session screen whose window, colour and cursor can be recognised afterwards, so that
  // a missing restore shows.
  h.con.set_window(1, 1, 80, 25);
  h.con.set_attribute(0x9E);
  h.con.put_string("session screen");
  h.con.set_window(2, 24, 78, 24);
  h.con.set_attribute(0x0F);
  h.con.goto_xy(5, 1);
  const auto before = h.con.cells();

  stats::start_exercise_clock(h.e.stats, h.backend.ticks());
  h.e.stats.exercise_strokes = 20;
  // The clock runs at 18.2 ticks a second, so 55 ticks are about 3.02 s and the 37 after them
  // about 2.03 s.
  h.backend.advance_ticks(55);        // F6 about 3 s into the exercise
  h.backend.push_key_after('a', 37);  // and a key 2 s later
  const std::uint32_t f6_tick = h.backend.ticks();
  // The exercise is not complete, so there is no choice to make and the answer is 0.
  EXPECT_EQ(stats::show_statistics(session::statistics_page(h.e), false), 0);
  EXPECT_EQ(h.backend.ticks(), f6_tick + 37);

  // Refreshed every quarter of a second, and the wait ended as the key
  // arrived, not at the next refresh.
  EXPECT_EQ(h.backend.total_sleep_ms(), 2033);  // 37 ticks
  EXPECT_EQ(h.backend.keys_left(), 0u);
  // The last refresh came 8 quarters (36 ticks) after F6: 91 ticks, 5.0 s.
  EXPECT_EQ(shown(h, 45, 9, 10), "00:00:05.0");
  // 20 strokes in 5.0 s make 20 * 60 / 5.0 = 240.0 a minute.
  EXPECT_EQ(shown(h, 48, 8, 7), "  240.0");
  EXPECT_EQ(shown(h, 31, 9, 10), cp("TEKOČI ČAS"_cp));
  EXPECT_EQ(shown(h, 18, 23, 43), "  PRITISNI POLJUBNO TIPKO ZA NADALJEVANJE! ");
  EXPECT_EQ(shown_attr(h, 18, 23), 0x70);

  // The session screen is back as it was, and so are window and cursor.
  EXPECT_TRUE(h.con.cells() == before);
  const auto st = h.con.get_console_state();
  EXPECT_EQ(st.left, 2);
  EXPECT_EQ(st.top, 24);
  EXPECT_EQ(st.attribute, 0x0F);
  EXPECT_EQ(st.cursor_column, 5);
  EXPECT_TRUE(h.con.cursor_visible());
  // The key that ended the wait belongs to the page and must not count as a stroke.
  EXPECT_EQ(h.e.stats.exercise_strokes, 20);
}

// The page has to look for a key before its first sleep, or a waiting key would still cost a
// refresh period.
TEST(StatisticsPage, F6WithAKeyAlreadyWaitingDoesNotSleep) {
  Harness h;
  h.backend.push_key(keys::kEnter);
  stats::show_statistics(session::statistics_page(h.e), false);
  EXPECT_EQ(h.backend.total_sleep_ms(), 0);
  EXPECT_EQ(h.backend.keys_left(), 0u);
}

// Answers come back in upper case. Other keys are taken without a beep and the wait goes on, so
// the last case uses up all six keys.
TEST(AskSaveStatistics, LowerCaseLettersAnswerAndOtherKeysAreIgnored) {
  const struct {
    std::initializer_list<int> keys;
    int answer;
  } cases[] = {
      {{'s'}, 'S'},
      {{'n'}, 'N'},
      {{'S'}, 'S'},
      {{keys::kEsc, keys::kEnter, keys::kHome, keys::kF8, 'x', 'N'}, 'N'},
  };
  for (const auto& c : cases) {
    // A new harness for each case keeps keys and beeps from carrying over.
    Harness h;
    h.backend.push_keys(c.keys);
    EXPECT_EQ(stats::ask_save_statistics(h.con), c.answer);
    EXPECT_EQ(h.backend.keys_left(), 0u);
    EXPECT_EQ(h.backend.beeps(), 0);
  }
}

TEST(AskSaveStatistics, Layout) {
  Harness h;
  h.backend.push_key('n');
  stats::ask_save_statistics(h.con);
  EXPECT_EQ(h.ch(8, 7), 201);
  EXPECT_EQ(h.ch(72, 17), 188);
  EXPECT_EQ(h.attr(8, 7), 0x70);
  EXPECT_EQ(h.text(9, 9, 62), " TRENUTNA STATISTIKA BO POBRISANA!  ALI JO SHRANIM NA DISKETO?");
  EXPECT_EQ(h.text(9, 11, 59), "   Pred shranjevanjem VSTAVI DISKETO v disketno enoto A !!!");
  EXPECT_EQ(h.text(19, 15, 44), " S = shrani na disketo        N = ne shrani ");
  EXPECT_EQ(h.attr(19, 15), 0x0F);
  // The blinking arrows adjoin the answer strip on both sides: it covers columns 19 to 62, they
  // cover 14 to 18 and 63 to 67.
  EXPECT_EQ(h.text(63, 15, 5), cp("<<<<█"_cp));
  EXPECT_EQ(h.attr(63, 15), 0x8F);
  EXPECT_EQ(h.text(14, 15, 5), cp("█>>>>"_cp));
  EXPECT_EQ(h.attr(14, 15), 0x8F);
  // Hidden in the screen presented during the wait, visible again once the call has returned.
  EXPECT_FALSE(h.backend.presented_cursor_visible());
  EXPECT_TRUE(h.con.cursor_visible());
  EXPECT_EQ(h.con.where_x(), 40);
  EXPECT_EQ(h.con.where_y(), 17);
}

}  // namespace
}  // namespace drux::test
