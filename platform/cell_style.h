// SPDX-License-Identifier: GPL-3.0-or-later
// How a DOS attribute byte looks on a terminal: which colours, and whether
// bold, reverse video or blinking stand in for what the terminal cannot
// show. Pure, so every kind of terminal can be checked in a test.
#pragma once

#include <cstdint>

namespace drux::platform {

enum class ColourDepth {
  kNone,     // no colours (vt100): reverse video for light backgrounds
  kEight,    // 8 colours: bold for the bright foregrounds
  kSixteen,  // 16 or more colours
};

// From the terminal's colour count (terminfo "colors"; absent is −1).
ColourDepth colour_depth(int colors);

// The terminal's number (black red green yellow blue magenta cyan white,
// then the bright ones) of a DOS colour 0..15 (black blue green cyan red
// magenta brown light grey, then the bright ones).
int terminal_colour(int dos_colour);

struct CellStyle {
  short foreground = -1;  // terminal colour numbers; −1: none set
  short background = -1;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle cell_style(std::uint8_t attribute, ColourDepth depth);

}  // namespace drux::platform
