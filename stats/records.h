// The files a session keeps: the statistics file (copies of the statistics
// page, appended) and the product file of independent work; and the outside
// viewer of the statistics file.
#pragma once

#include <cstdio>

namespace drux::console {
class Console;
}
namespace drux::session {
struct Engine;
}

namespace drux::stats {

// Appends the statistics page to the program's statistics file; ends the
// program when the file cannot be opened. `clear_on_failure` clears the
// screen after the failure message (the path after a change of work mode).
void save_statistics(session::Engine& e, bool clear_on_failure);
// Writes screen rows 1 to 22 as one block of the statistics file.
void dump_screen_to_file(console::Console& con, std::FILE* file);

// Asks for the product file's name, creates it and writes its header.
void open_product_file(session::Engine& e);
// Appends the typed line, padded to the line width, and flushes it.
void write_product_line(session::Engine& e);
// The closing summary; closes the file.
void write_product_summary(session::Engine& e);

// Shows the statistics file with the outside viewer (or the built-in one).
void run_statistics_viewer(session::Engine& e);

}  // namespace drux::stats
