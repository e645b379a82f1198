// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/fail_file.h"

#include <cstdlib>
#include <string>

#include "console/attributes.h"
#include "console/console.h"
#include "platform/cp852_literal.h"

namespace drux::session {

// Ends the program with status 1 when a file cannot be opened or written. Both functions put a
// message on the console, call present and hand the same text to the backend's terminate. Control
// does not return to the caller, so nothing placed after such a call runs.
void fail_file(console::Console& con, std::string_view dos_name, bool clear_screen) {
  std::string message = std::string(" Ne morem odpreti datoteke ") + std::string(dos_name) + " !";
  con.put_string(message);
  if (clear_screen) {
    con.set_window(1, 1, 80, 25);
    con.clear_window();
  }
  con.present();
  con.backend().terminate(1, message);
  std::abort();  // terminate never returns
}

// Unlike fail_file, this waits for a key, so the learner can read the box before the program ends.
void fail_write(console::Console& con, std::string_view dos_name) {
  const std::string message =
      std::string(" Ne morem pisati v datoteko ") + std::string(dos_name) + "!";
  con.draw_double_frame(8, 7, 72, 17, console::kBlackOnGrey, false);
  con.put_formatted("\r\n%s\r\n\n%s\r\n%s", message.c_str(),
                    "   Disketa je morda polna ali zaščitena pred pisanjem."_cp.c_str(),
                    "   Kar je bilo v datoteki že prej, je ostalo nespremenjeno."_cp.c_str());
  con.prompt_any_key(15, 0x70);
  con.present();
  con.backend().terminate(1, message);
  std::abort();  // terminate never returns
}

}  // namespace drux::session
