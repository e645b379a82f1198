// Everything in which the programs differ, as values. The engine reads these
// and never asks which program it is; a new program is a new profile.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/exercise_set.h"

namespace drux::session {

struct Profile {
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

  std::string_view statistics_file;  // DOS path, e.g. "A:\DRUXSTA.TXT"
  std::string_view help_f12_line;

  // Net total speed: strokes less this many per error (0: gross).
  int net_error_penalty = 0;
  std::string_view speed_line;  // "UDARCEV/min     %7.1lf\r\n"

  // Right box of the statistics page: logo rows (1 or 3 texts, formats
  // already carrying their line ends) and whether rows 8 and 9 show the
  // exercise file instead of the work-mode caption.
  std::vector<std::string_view> stats_logo;
  bool stats_show_file = false;
  std::string_view saved_banner;  // heads a saved copy

  std::uint8_t accent = 0x0E;        // help headings, statistics box
  std::uint8_t accent_blink = 0x8E;  // blinking box colour
};

}  // namespace drux::session
