// The change between the seven work modes (F7).
#pragma once

#include "session/work_mode_rules.h"

namespace drux::session {

struct Engine;

// The dialog that asks for a mode. Answers true when the mode changed.
bool ask_work_mode(Engine& e);

// F7 in the session loop: the dialog, then, when the mode changed, the
// statistics offered for saving (or the product file asked for), the totals
// cleared and the exercise presented again in the new mode.
void change_work_mode(Engine& e);

// Independent work: asks for the product file's name and creates the file;
// ends the program when it cannot be opened.
void open_product_file(Engine& e);

}  // namespace drux::session
