// SPDX-License-Identifier: GPL-3.0-or-later
// The entry routine every program runs: the command line, the title and
// login, the session, the closing banner.
#pragma once

#include <string>

#include "platform/backend.h"
#include "session/engine.h"
#include "session/profile.h"

namespace drux::programs {

// Runs a whole program on `backend`; returns the exit status.
int run_program(const session::Profile& profile, platform::Backend& backend, int argc, char** argv);

// The same on an engine that is already set up (drives, viewer).
int run_engine(session::Engine& e, int argc, char** argv);

// Whether the first argument asks for the usage line ("/?" or "/h", any case).
bool usage_requested(int argc, char** argv);

// What the first argument asks for before anything else is read: the
// programs' own usage line, or the help and version of a Linux command.
enum class Request { kRun, kUsage, kHelp, kVersion };
Request command_request(int argc, char** argv);

// The texts of --help and --version, code page 852.
std::string help_text(const session::Profile& profile);
std::string version_text(const session::Profile& profile);

// Prints the usage line to standard output when the command line asks for
// it; answers whether it did. Needs no terminal.
bool answer_usage(const session::Profile& profile, int argc, char** argv);

}  // namespace drux::programs
