// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/exercise_table.h"

#include "console/attributes.h"
#include "console/console.h"
#include "content/exercise_set.h"
#include "platform/cp852_literal.h"

namespace drux::stats {
namespace {

constexpr int kRowsPerColumn = 10;
// A column is 16 cells wide, so a step of 15 lets neighbours share a border. Five columns start at
// 3, 18, 33, 48 and 63, and the last ends at 78.
constexpr int kColumnStep = 15;
constexpr int kFirstColumn = 3;

constexpr const auto& kRow = "║%3d│%5.1lf│%-4d║\r\n"_cp;
constexpr const auto& kPracticeRow = "║%03d│%5.1lf│%-4d║\r\n"_cp;

bool starts_page(int row) {
  return row == 51 || row == 101 || row == 151;
}

void write_headers(console::Console& con) {
  con.put_string("║ V │U/min│Nap.║\r\n"_cp);
  con.put_string("║───┼─────┼────║\r\n"_cp);
}

// Waits on the full page, then leaves a shorter prompt on row 23 and an empty table area in the
// box colour.
void break_page(console::Console& con, std::uint8_t box) {
  con.set_window(3, 23, 78, 23);
  con.set_attribute(console::kBlackOnGrey);
  con.clear_window();
  con.cursor_hide();
  con.put_string("             PRITISNI KATEROKOLI TIPKO ZA NADALJEVANJE IZPISA!\a");
  con.read_key();
  con.cursor_show();
  con.set_window(3, 23, 78, 23);
  con.set_attribute(console::kBlackOnGrey);
  con.clear_window();
  con.put_string("                 PRITISNI KATEROKOLI TIPKO ZA NADALJEVANJE ");
  // The window ends at row 22 so that clearing the table keeps the prompt just written below it.
  con.set_window(3, 11, 78, 22);
  con.set_attribute(box);
  con.clear_window();
}

}  // namespace

void draw_exercise_table(console::Console& con, const SessionStats& s, const StatsProfile& profile,
                         int number_base, const std::function<void()>& page_full) {
  const auto& rec = s.records;
  const std::uint8_t box = profile.accent;
  const std::uint8_t box_blink = profile.accent_blink;
  const int rows = recorded_rows(s);

  con.set_window(3, 11, 78, 23);
  write_headers(con);
  int column = kFirstColumn;
  int in_column = 0;
  for (int i = 1; i <= rows; ++i) {
    // The break comes before a row that needs space, not after the tenth, so exactly 50 rows ask
    // for no key and 10 rows start no empty column.
    if (in_column == kRowsPerColumn) {
      if (starts_page(i)) {
        if (page_full) page_full();
        break_page(con, box);
        column = kFirstColumn;
      } else {
        column += kColumnStep;
      }
      // Two header lines and ten rows fill rows 11 to 22; row 23 takes the line end after the last
      // one.
      con.set_window(column, 11, 80, 23);
      con.set_attribute(box);
      write_headers(con);
      in_column = 0;
    }
    const auto k = static_cast<std::size_t>(i);
    const int number = rec.exercise_number[k];
    // The first row counts as following its predecessor in order.
    const int before = i == 1 ? number - 1 : rec.exercise_number[k - 1];
    // Numbers are compared as recorded, without number_base. For 4, 4, 5, 9 the second 4 gets the
    // blinking accent as a repeat, 5 the plain accent, and 9 black on grey as a jump.
    if (number == before)
      con.set_attribute(box_blink);
    else if (number == before + 1)
      con.set_attribute(box);
    else
      con.set_attribute(console::kBlackOnGrey);
    // A practice exercise is numbered 000, as the status line shows it.
    const bool practice = number == content::kPracticeNumber;
    con.put_formatted(practice ? kPracticeRow.c_str() : kRow.c_str(),
                      practice ? number : number_base + number, rec.speed[k], rec.errors[k]);
    ++in_column;
  }
}

}  // namespace drux::stats
