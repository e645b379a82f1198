// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cell_style.h"

#include <array>

namespace drux::platform {
namespace {

// DOS colour order to the terminal's: blue and red, cyan and brown (yellow)
// trade places.
constexpr std::array<int, 8> kTerminalOrder = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColourDepth colour_depth(int colors) {
  if (colors >= 16) return ColourDepth::kSixteen;
  if (colors >= 8) return ColourDepth::kEight;
  return ColourDepth::kNone;
}

int terminal_colour(int dos_colour) {
  return kTerminalOrder[static_cast<std::size_t>(dos_colour & 7)] + (dos_colour & 8);
}

CellStyle cell_style(std::uint8_t attribute, ColourDepth depth) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  CellStyle s;
  s.blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      s.foreground = static_cast<short>(terminal_colour(fg));
      s.background = static_cast<short>(terminal_colour(bg));
      break;
    case ColourDepth::kEight:
      s.foreground = static_cast<short>(terminal_colour(fg & 7));
      s.background = static_cast<short>(terminal_colour(bg));
      s.bold = (fg & 8) != 0;
      break;
    case ColourDepth::kNone:
      // A light background is the highlight of a black-and-white screen.
      s.reverse = bg != 0;
      s.bold = (fg & 8) != 0;
      break;
  }
  return s;
}

}  // namespace drux::platform
