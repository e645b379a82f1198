// The one fatal error: a file the session must write cannot be opened.
#pragma once

#include <string_view>

namespace drux::console {
class Console;
}

namespace drux::session {

// Ends the program: the message goes to the screen at the cursor and, once
// the terminal is back, to stderr; the status is 1.
[[noreturn]] void fail_file(console::Console& con, std::string_view dos_name,
                            bool clear_screen = false);

}  // namespace drux::session
