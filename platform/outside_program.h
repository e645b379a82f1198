// SPDX-License-Identifier: GPL-3.0-or-later
// Starting an outside program, such as the statistics viewer, without a
// shell in between.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace drux::platform {

// Where `program` would be started from: a name with a slash as it is, any
// other through PATH. No value when there is no executable file there.
std::optional<std::string> find_executable(const std::string& program);

// The words of a command such as DRUX_VIEWER="less -R", split as a shell
// splits words (blanks apart, quotes and backslashes as the shell reads
// them) but without any expansion. A value that names an executable file
// as a whole is one word, so that a path with a blank in it still works.
std::vector<std::string> command_words(const std::string& command);

// Runs `program` with `args` and waits for it. `hand_over` runs just before
// it starts and `take_back` after it has ended, so the caller can give the
// terminal to it. Answers its exit status (128 + the signal when a signal
// ended it), or −1 when it cannot be started; a program that is not there
// is found out before `hand_over`, so the screen stays untouched.
int run_outside_program(const std::string& program, const std::vector<std::string>& args,
                        const std::function<void()>& hand_over,
                        const std::function<void()>& take_back);

}  // namespace drux::platform
