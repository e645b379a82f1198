// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics of the programs differ in, as values.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace drux::stats {

struct StatsProfile {
  std::string_view statistics_file;  // DOS path, e.g. "A:\DRUXSTA.TXT"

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

}  // namespace drux::stats
