#include <cstdlib>
#include <string>

#include "platform/cp852_literal.h"
#include "session/engine.h"

namespace drux::session {

void fail_file(Engine& e, std::string_view dos_name, bool clear_screen) {
  std::string message = std::string(" Ne morem odpreti datoteke ") + std::string(dos_name) + " !";
  e.con.put_string(message);
  if (clear_screen) {
    e.con.set_window(1, 1, 80, 25);
    e.con.clear_window();
  }
  e.con.present();
  e.con.backend().terminate(1, message);
  std::abort();  // terminate never returns
}

}  // namespace drux::session
