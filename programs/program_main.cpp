// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/program_main.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/terminal.h"
#include "programs/startup.h"

namespace drux::programs {

// Answers a usage, help or version request before any terminal is opened; when no terminal can be
// had the status is 2, otherwise it is run_program's.
int program_main(const session::Profile& profile, int argc, char** argv) {
  if (answer_usage(profile, argc, argv)) return 0;
  auto backend = platform::open_terminal();
  if (!backend) return 2;
  return run_program(profile, *backend, argc, argv);
}

}  // namespace drux::programs
