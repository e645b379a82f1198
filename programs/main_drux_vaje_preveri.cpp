// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/exercise_check.h"

// Hands the command line to check_command and returns its result as the exit status.
int main(int argc, char** argv) {
  return drux::programs::check_command(argc, argv);
}
