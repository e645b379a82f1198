// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/profiles.h"
#include "programs/program_main.h"

// Runs the shared program_main with the DRUX2 profile and returns its result.
int main(int argc, char** argv) {
  return drux::programs::program_main(drux::programs::drux2_profile(), argc, argv);
}
