// SPDX-License-Identifier: GPL-3.0-or-later
// Everything in which the programs differ, as values. The engine reads these
// and never asks which program it is; a new program is a new profile.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/exercise_set.h"
#include "stats/stats_profile.h"

namespace drux::session {

struct Profile {
  // The program's name in the learner's record: DRUX, DRUX2, MOLVKOR, MOLVA.
  std::string_view program_name;

  // Texts, code page 852.
  std::string_view usage_line;               // "/?" and "/h"
  std::string_view command;                  // the command's name on the host: "drux"
  std::string_view about;                    // what the program offers, for --help
  std::string_view version_line;             // first row of the title box
  std::array<std::string_view, 9> logo;      // title screen, rows 3..11, 46 columns
  std::array<std::string_view, 9> subtitle;  // title screen, rows 13..21

  // Where the exercises come from: builds the set before the session starts.
  content::ExerciseSet (*make_exercises)() = nullptr;
  // Exercise files are picked at start-up (the set has no lesson groups).
  bool picks_exercise_file = false;
  // Guide stage of lesson group k is group_guide_stages[k − 1]; without
  // groups the stage comes from the exercise itself.
  std::vector<int> group_guide_stages;

  // "\r\n   VPIŠI ŠTEVILKO VAJE  (od 1 do %3d)\r\n\n" or the form with the base.
  bool number_prompt_shows_base = false;

  std::string_view help_f12_line;

  // The statistics page and file.
  stats::StatsProfile stats;
};

}  // namespace drux::session
