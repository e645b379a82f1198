// SPDX-License-Identifier: GPL-3.0-or-later
// The check of an exercise file before a school puts it out: every place
// where molvkor and molva would read it otherwise than its author meant, by
// its line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drux::programs {

struct FileFault {
  int line = 0;      // 1-based, in the file as written
  std::string what;  // code page 852
};

// The faults of an exercise file's bytes, in the order of their lines;
// none when the programs read it as laid out: a header with stage, stage
// mode, number of exercises (1 to 100) and title; then per exercise a
// header (with its stage and a text unless the mode is "=") and three lines
// of at most 77 characters; nothing after the last exercise.
std::vector<FileFault> check_exercise_file(std::string_view bytes);

// The command: drux-vaje-preveri FILE...; the status (0 every file right,
// 1 a fault, 2 a file that cannot be read or a wrong command line).
int check_command(int argc, char** argv);

}  // namespace drux::programs
