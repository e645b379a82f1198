// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point every program shares.
#pragma once

#include "session/profile.h"

namespace drux::programs {

// main() of every program: handles "/?" without a terminal, opens the
// terminal and runs the program.
int program_main(const session::Profile& profile, int argc, char** argv);

}  // namespace drux::programs
