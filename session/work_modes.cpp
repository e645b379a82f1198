// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/work_modes.h"

#include "console/attributes.h"
#include "platform/cp852_literal.h"
#include "platform/drives.h"
#include "platform/keys.h"
#include "session/dialogs.h"
#include "session/engine.h"
#include "session/fail_file.h"
#include "session/product_file.h"
#include "session/session_loop.h"
#include "session/session_view.h"
#include "session/statistics.h"
#include "stats/counters.h"
#include "stats/statistics_page.h"

namespace drux::session {
namespace {

// The mode the learner types a digit for; `current` stays on ESC or a
// digit that names none.
WorkMode show_dialog(console::Console& con, WorkMode current) {
  WorkMode chosen = current;
  con.save_console_state();
  con.push_screen_rect(1, 1, 80, 25);
  con.draw_double_frame(1, 1, 80, 19, console::kCyanOnBlack, false);
  con.set_window(4, 3, 80, 18);
  // "\r\n\n" ends a row and leaves one blank. The text takes 15 of the 16 rows between 3 and 18,
  // and its last line has no break; two more rows would scroll the first one out of the window.
  con.put_string(" 1 Ignoriraj........nepravilne udarce ignorira (znak zabeleži le tedaj,\r\n"_cp);
  con.put_string("                    ko udarimo na pravo tipko), upošteva napake\r\n\n"_cp);
  con.put_string(
      " 2 Ponovno..........vrstico, v kateri so napake, moramo tipkati ponovno\r\n\n"_cp);
  con.put_string(" 3 Briši............omogoča brisanje s tipko BACKSPACE\r\n\n"_cp);
  con.put_string(" 4 Uredi............omogoča urejanje  (premikanje s smernimi  tipkami po\r\n"_cp);
  con.put_string("                    vrstičnem urejevalniku, brisanje z DEL in BACKSPACE)\r\n"_cp);
  con.put_string(" " + std::string(72, '-') + "\r\n");
  con.put_string(" 5 Lahek_test.......podobno kot Ignoriraj, brez prikaza tipkovnice\r\n\n"_cp);
  con.put_string(" 6 Test (zahteven)..brez prikaza tipkovnice, upošteva zamike!!\r\n\n"_cp);
  con.put_string(" 7 Neodvisno .......besedilo je neodvisno od vaje (shranjevanje v datoteko)"_cp);
  con.set_attribute(console::kBlackOnGrey);
  con.set_window(25, 1, 70, 1);
  con.put_string("   NAČINI DELA V PROGRAMU MOLV "_cp);
  con.set_window(1, 20, 80, 25);
  con.clear_window();
  con.draw_single_frame(3, 21, 78, 24, console::kYellowOnBlack, false);
  con.put_string("     VPIŠI ŠTEVILKO ZA NAČIN DELA  (od 1 do 7 ali ESC za preklic)!\r\n"_cp);
  con.put_formatted("          NAČIN DELA JE NAČIN ŠTEVILKA  %1d, NOV NAČIN="_cp.c_str(),
                    number_of(current));
  if (con.input_line(60, 23, 2, console::kBlackOnGrey, true, true) == keys::kEnter) {
    // The first character alone decides: '3' gives 3, while 'a' gives 97 - 48 = 49 and is refused
    // with a beep. The range is tested before the cast because the mode later serves as an index
    // into the table of rules.
    const int digit = con.input_buffer().bytes[0] - '0';
    if (is_work_mode_number(digit))
      chosen = static_cast<WorkMode>(digit);
    else
      con.beep();
  }
  // Undone in the reverse order of the start: the screen first, then the console state.
  con.pop_screen_rect();
  con.restore_console_state();
  return chosen;
}

}  // namespace

WorkMode ask_work_mode(console::Console& con, WorkMode current) {
  return show_dialog(con, current);
}

void open_product_file(console::Console& con, ProductFile& product,
                       const platform::DriveMap& drives, std::string_view user_name,
                       platform::Date date) {
  std::string name = ask_product_file_name(con);
  // A name that would empty a statistics file or a shipped exercise file
  // is refused, with the reason, and asked again in the same box.
  for (;;) {
    // Tested on each pass, so an empty answer to a repeated question also means the default name.
    if (name.empty()) name = kDefaultProductFile;
    // The learner's own files are on drive A.
    name = platform::DriveMap::on_drive(name, 'A');
    // The check comes after the move to drive A, so that it judges the very name the file is
    // created under.
    const auto refusal = drives.refuse_to_write(name);
    if (refusal == platform::DriveMap::Refusal::kNone) break;
    con.set_window(3, 17, 78, 17);
    con.clear_window();
    con.put_string(refusal == platform::DriveMap::Refusal::kKeptFile
                       ? "V to datoteko se shranjuje statistika. Izberi drugo ime!"
                       : "Na disk C ni dovoljeno pisati: na njem so vaje. Izberi drugo ime!");
    con.beep();
    // The key that ends this input is not looked at: ESC does not cancel, and the loop is left
    // only with a name that is not refused.
    con.input_line(27, 16, 35, console::kYellowOnBlack, false, false);
    name = std::string(con.input_buffer().text());
  }
  switch (create_product_file(product, drives, name, user_name, date)) {
    case platform::WriteResult::kWritten: break;
    case platform::WriteResult::kNotOpened: fail_file(con, name);
    case platform::WriteResult::kNotWritten: fail_write(con, name);
  }
}

void change_work_mode(Engine& e) {
  auto& con = e.con;
  const WorkMode previous_work_mode = e.work_mode;
  // The engine takes the new mode at once, so the rules asked for below are those of the new mode.
  // The old one is kept for the comparison and for saving.
  e.work_mode = ask_work_mode(con, e.work_mode);
  if (e.work_mode == previous_work_mode) return;
  // Going into independent work asks for the product file and does not offer to save the
  // statistics. For the other modes the offer needs more than kSavePromptMinimum finished
  // exercises; otherwise the screen is left alone.
  if (e.stats.exercises_done > stats::kSavePromptMinimum || e.rules().writes_product_file) {
    con.save_console_state();
    con.push_screen_rect(1, 1, 80, 25);
    if (e.rules().writes_product_file) {
      open_product_file(con, e.product, e.drives, e.user_name, e.system_date);
    } else if (stats::ask_save_statistics(con) == 'S') {
      // The saved page belongs to the mode its exercises were typed in;
      // afterwards the new mode holds.
      const WorkMode new_mode = e.work_mode;
      e.work_mode = previous_work_mode;
      // statistics_page reads the mode from the engine, hence the exchange around this call.
      save_statistics(e, true);
      e.work_mode = new_mode;
    }
    con.pop_screen_rect();
    con.restore_console_state();
  }
  show_work_mode(con, e.work_mode);
  // The totals are cleared after the saving, which still needs them, and before the exercise
  // starts again, so that the new mode's figures hold none of the old mode's strokes.
  stats::clear_totals(e.stats);
  repeat_exercise(e);
}

}  // namespace drux::session
