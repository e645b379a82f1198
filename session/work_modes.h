// The seven work modes and the change between them (F7).
#pragma once

namespace drux::session {

struct Engine;

// The editing keys work mode `mode` allows.
int edit_permissions_of(int mode);

// preset 0 shows the dialog; 1..7 sets the mode. Answers 1 when it changed.
int choose_work_mode(Engine& e, int preset);

// F7 in the session loop.
void change_work_mode(Engine& e);

}  // namespace drux::session
