// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cell_style.h"

#include <gtest/gtest.h>

namespace drux::platform {
namespace {

TEST(CellStyle, ColourDepthFollowsTheColourCount) {
  EXPECT_EQ(colour_depth(256), ColourDepth::kSixteen);  // xterm-256color
  EXPECT_EQ(colour_depth(16), ColourDepth::kSixteen);
  EXPECT_EQ(colour_depth(8), ColourDepth::kEight);  // xterm, screen, linux
  EXPECT_EQ(colour_depth(-1), ColourDepth::kNone);  // vt100 has none
  EXPECT_EQ(colour_depth(0), ColourDepth::kNone);
  EXPECT_EQ(colour_depth(2), ColourDepth::kNone);
}

TEST(CellStyle, DosColoursTakeTheTerminalsOrder) {
  // black blue green cyan red magenta brown grey → black red green yellow
  // blue magenta cyan white
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(terminal_colour(dos), expected[dos]) << dos;
}

TEST(CellStyle, AttributesOnEachKindOfTerminal) {
  struct Case {
    std::uint8_t attr;
    ColourDepth depth;
    CellStyle style;
  } cases[] = {
      // 16 colours: the bright colours themselves
      {0x1B, ColourDepth::kSixteen, {14, 4, false, false, false}},
      {0x8E, ColourDepth::kSixteen, {11, 0, false, false, true}},
      {0x6F, ColourDepth::kSixteen, {15, 3, false, false, false}},
      {0x07, ColourDepth::kSixteen, {7, 0, false, false, false}},
      // 8 colours: bright is bold
      {0x1B, ColourDepth::kEight, {6, 4, true, false, false}},
      {0x6F, ColourDepth::kEight, {7, 3, true, false, false}},
      {0x07, ColourDepth::kEight, {7, 0, false, false, false}},
      {0xF0, ColourDepth::kEight, {0, 7, false, false, true}},
      // no colours: light backgrounds in reverse video
      {0x70, ColourDepth::kNone, {-1, -1, false, true, false}},
      {0x78, ColourDepth::kNone, {-1, -1, true, true, false}},
      {0x0F, ColourDepth::kNone, {-1, -1, true, false, false}},
      {0x8E, ColourDepth::kNone, {-1, -1, true, false, true}},
      {0x07, ColourDepth::kNone, {-1, -1, false, false, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cell_style(c.attr, c.depth), c.style) << int(c.attr) << " depth " << int(c.depth);
}

}  // namespace
}  // namespace drux::platform
