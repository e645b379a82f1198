// SPDX-License-Identifier: GPL-3.0-or-later
// The change between the seven work modes (F7).
#pragma once

#include <string_view>

#include "platform/backend.h"
#include "session/product_file.h"
#include "session/work_mode_rules.h"

namespace drux::console {
class Console;
}
namespace drux::platform {
struct DriveMap;
}

namespace drux::session {

struct Engine;

// The dialog that asks for a mode; `current` when the learner chooses none.
WorkMode ask_work_mode(console::Console& con, WorkMode current);

// F7 in the session loop: the dialog, then, when the mode changed, the
// statistics offered for saving (or the product file asked for), the totals
// cleared and the exercise presented again in the new mode.
void change_work_mode(Engine& e);

// Independent work: asks for the product file's name and creates the file
// with its header; ends the program when it cannot be opened.
void open_product_file(console::Console& con, ProductFile& product,
                       const platform::DriveMap& drives, std::string_view user_name,
                       platform::Date date);

}  // namespace drux::session
