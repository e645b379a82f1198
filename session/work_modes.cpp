#include "session/work_modes.h"

#include "platform/cp852_literal.h"
#include "session/engine.h"
#include "session/session_loop.h"
#include "session/session_view.h"
#include "stats/counters.h"
#include "stats/records.h"
#include "stats/statistics_page.h"

namespace drux::session {
namespace {

// The editing keys of each work mode, 1 to 7.
constexpr int kPermissions[8] = {0, 0, 0, allow_backspace, 31, 0, 0, 0};

void show_dialog(Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  con.push_screen_rect(1, 1, 80, 25);
  con.draw_double_frame(1, 1, 80, 19, 0x0B, false);
  con.set_window(4, 3, 80, 18);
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
  con.set_attribute(0x70);
  con.set_window(25, 1, 70, 1);
  con.put_string("   NAČINI DELA V PROGRAMU MOLV "_cp);
  con.set_window(1, 20, 80, 25);
  con.clear_window();
  con.draw_single_frame(3, 21, 78, 24, 14, false);
  con.put_string("     VPIŠI ŠTEVILKO ZA NAČIN DELA  (od 1 do 7 ali ESC za preklic)!\r\n"_cp);
  con.put_formatted("          NAČIN DELA JE NAČIN ŠTEVILKA  %1d, NOV NAČIN="_cp.c_str(),
                    e.work_mode);
  if (con.input_line(60, 23, 2, 0x70, true, true) == 13) {
    const char digit = con.input_buffer().bytes[0];
    if (digit >= '1' && digit <= '7')
      e.work_mode = digit - '0';
    else
      con.beep();
  }
  con.pop_screen_rect();
  con.restore_console_state();
}

}  // namespace

int edit_permissions_of(int mode) {
  return mode >= 1 && mode <= 7 ? kPermissions[mode] : 0;
}

int choose_work_mode(Engine& e, int preset) {
  e.previous_work_mode = e.work_mode;
  if (preset == 0)
    show_dialog(e);
  else if (preset >= 1 && preset <= 7)
    e.work_mode = preset;
  if (e.work_mode == e.previous_work_mode) return 0;
  --e.set.current_exercise;
  e.edit_permissions = edit_permissions_of(e.work_mode);
  return 1;
}

void change_work_mode(Engine& e) {
  if (choose_work_mode(e, 0) == 0) return;
  auto& con = e.con;
  if (e.stats.exercises_done > stats::kSavePromptMinimum || e.work_mode == 7) {
    con.save_console_state();
    con.push_screen_rect(1, 1, 80, 25);
    if (e.work_mode == 7) {
      stats::open_product_file(e);
    } else if (stats::ask_save_statistics(e) == 'S') {
      // The saved page belongs to the mode its exercises were typed in;
      // afterwards the new mode holds.
      const int new_mode = e.work_mode;
      e.work_mode = e.previous_work_mode;
      stats::save_statistics(e, true);
      e.work_mode = new_mode;
    }
    con.pop_screen_rect();
    con.restore_console_state();
  }
  show_work_mode(e);
  stats::clear_totals(e);
  restart_exercise(e);
}

}  // namespace drux::session
