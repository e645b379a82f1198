#include "session/fail_file.h"

#include <cstdlib>
#include <string>

#include "console/console.h"

namespace drux::session {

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

}  // namespace drux::session
