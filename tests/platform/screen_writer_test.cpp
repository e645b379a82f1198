// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace drux::platform {
namespace {

// Readable stand-ins for the terminal's strings.
TerminalStrings fake(ColourDepth depth = ColourDepth::kSixteen) {
  TerminalStrings t;
  // Row comes first and both count from 0, so the cell at column 2, row 22 shows up as <21,1>.
  t.cursor_to = [](int r, int c) {
    return "<" + std::to_string(r) + "," + std::to_string(c) + ">";
  };
  t.column_to = [](int c) { return "<col " + std::to_string(c) + ">"; };
  t.foreground = [](int n) { return "<f" + std::to_string(n) + ">"; };
  t.background = [](int n) { return "<b" + std::to_string(n) + ">"; };
  t.reset = "<0>";
  t.bold = "<B>";
  t.blink = "<K>";
  t.reverse = "<R>";
  t.show_cursor = "<S>";
  t.hide_cursor = "<H>";
  t.clear = "<C>";
  t.depth = depth;
  return t;
}

Screen filled(std::uint8_t attr = 0x07) {
  Screen s;
  s.fill(Cell{' ', attr});
  return s;
}

Cell& at(Screen& s, int column, int row) {  // 1-based, as the engine counts
  // Row by row from 0: column 80, row 25 lands on 24 * 80 + 79 = 1999, the last cell.
  return s[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

struct ScreenWriterFrames : ::testing::Test {
  ScreenWriter w{fake()};
  Screen s = filled();
  std::string out;

  // A first frame, so the tests see only what follows it.
  void SetUp() override {
    // Leaves the cursor shown at 1,1 and the pen at 0x07; the expected strings below count on that
    // state.
    w.frame(s, 1, 1, true, out);
    out.clear();
  }
  std::string next(int column = 1, int row = 1, bool visible = true) {
    out.clear();
    w.frame(s, column, row, visible, out);
    return out;
  }
};

TEST(ScreenWriterFirstFrame, ClearsThenDrawsEveryCell) {
  ScreenWriter w{fake()};
  Screen s = filled();
  at(s, 80, 25) = Cell{'z', 0x07};
  std::string out;
  w.frame(s, 1, 1, true, out);
  EXPECT_EQ(out.rfind("<0><f7><b0><C><0,0>", 0), 0u) << out.substr(0, 40);
  // Every cell but the z is a blank. The fake column_to has a space in it too, so a jump within a
  // row would also upset this count.
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25 - 1);
  EXPECT_NE(out.find("z"), std::string::npos);
  EXPECT_TRUE(out.ends_with("<0,0><S>")) << out.substr(out.size() - 20);
}

TEST_F(ScreenWriterFrames, AnUnchangedScreenSendsNothing) {
  EXPECT_EQ(next(), "");
}

TEST_F(ScreenWriterFrames, OneTypedCharacterIsAMoveAndTheCharacter) {
  at(s, 2, 22) = Cell{'f', 0x07};
  EXPECT_EQ(next(3, 22), "<21,1>f");  // the cursor stands after it already
  at(s, 3, 22) = Cell{'j', 0x07};
  // The cursor already rests where the j goes and ends up right after it, so no move is sent on
  // either side.
  EXPECT_EQ(next(4, 22), "j");
}

TEST_F(ScreenWriterFrames, AttributesAreSentOnlyWhenTheyChange) {
  at(s, 1, 3) = Cell{'a', 0x0F};
  at(s, 2, 3) = Cell{'b', 0x0F};
  at(s, 3, 3) = Cell{'c', 0x1F};
  // The background is still 0 from the first frame, so 0x0F sends only <f15>. For 0x1F the
  // foreground stays and background 1 goes out as 4, because attributes number blue 1 and the
  // terminal numbers it 4.
  EXPECT_EQ(next(), "<2,0><f15>ab<b4>c<0,0>");
  at(s, 1, 4) = Cell{'x', 0x9F};  // blinking on: added
  at(s, 2, 4) = Cell{'y', 0x1F};  // blinking off: everything anew
  // The pen still holds 0x1F from the c, and 0x9F differs from it only in the blink bit, hence <K>
  // alone. Ending the blink takes a reset, which drops the colours too, so both are sent again.
  EXPECT_EQ(next(), "<3,0><K>x<0><f15><b4>y<0,0>");
}

TEST_F(ScreenWriterFrames, ShortGapsAreWrittenOverLongOnesJumped) {
  at(s, 10, 5) = Cell{'a', 0x07};
  at(s, 13, 5) = Cell{'b', 0x07};  // two unchanged blanks between: written again
  at(s, 30, 5) = Cell{'c', 0x07};  // far: a jump within the row
  EXPECT_EQ(next(), "<4,9>a  b<col 29>c<0,0>");
  at(s, 40, 6) = Cell{'d', 0x1F};
  at(s, 42, 6) = Cell{'e', 0x1F};  // the gap looks different from the pen: jumped
  // The blank at column 41 is 0x07 while the pen is 0x1F; writing over it would cost colour
  // changes both ways, so even a gap of one is jumped.
  EXPECT_EQ(next(), "<5,39><f15><b4>d<col 41>e<0,0>");
}

TEST_F(ScreenWriterFrames, TheCursorIsHiddenBeforeDrawingAndShownOnlyInPlace) {
  at(s, 5, 5) = Cell{'a', 0x07};
  // With the cursor hidden no closing move follows the a, since its place does not show.
  EXPECT_EQ(next(1, 1, false), "<H><4,4>a");
  EXPECT_EQ(next(1, 1, false), "");
  EXPECT_EQ(next(7, 22, true), "<21,6><S>");
  EXPECT_EQ(next(7, 22, true), "");
}

TEST_F(ScreenWriterFrames, AfterTheLastColumnTheCursorIsPlacedAgain) {
  at(s, 80, 2) = Cell{'a', 0x07};
  at(s, 1, 3) = Cell{'b', 0x07};
  // After column 80 terminals differ on where the cursor stands, so the b gets a full move
  // although it is the next cell in order. The b then leaves the cursor at column 2, where it is
  // wanted.
  EXPECT_EQ(next(2, 3), "<1,79>a<2,0>b");
}

TEST(ScreenWriterTerminals, TheLastCellIsLeftAloneWhereItWouldScroll) {
  TerminalStrings t = fake();
  t.last_cell_scrolls = true;
  ScreenWriter w{t};
  Screen s = filled();
  at(s, 80, 25) = Cell{'z', 0x07};
  at(s, 79, 25) = Cell{'y', 0x07};
  std::string out;
  w.frame(s, 1, 1, true, out);
  // None of the fake strings contains a z or a y, so finding either letter means its cell was
  // drawn.
  EXPECT_EQ(out.find('z'), std::string::npos);
  EXPECT_NE(out.find('y'), std::string::npos);
}

TEST(ScreenWriterTerminals, MonochromeAndAsciiTerminals) {
  TerminalStrings t = fake(ColourDepth::kNone);
  t.charset = Charset::kAscii;
  ScreenWriter w{t};
  Screen s = filled();
  std::string out;
  w.frame(s, 1, 1, false, out);
  out.clear();
  at(s, 1, 1) = Cell{0xC9, 0x70};  // ╔ on light grey
  at(s, 2, 1) = Cell{0xCD, 0x78};  // ═
  at(s, 3, 1) = Cell{0x9F, 0x07};  // č
  at(s, 4, 1) = Cell{0x1B, 0x07};  // the ← glyph, not ESC
  w.frame(s, 1, 1, false, out);
  // Without colours 0x70 becomes reverse, and 0x78 adds only bold for its intensity bit. 0x07 has
  // neither, which takes a reset before the c. The closing < is the arrow's ASCII form, not the
  // start of a fake string.
  EXPECT_EQ(out, "<0,0><R>+<B>=<0>c<");
  EXPECT_EQ(out.find("<f"), std::string::npos);
}

TEST(ScreenWriterTerminals, NoticeWrapsInTheWindowAndHidesTheCursor) {
  ScreenWriter w{fake()};
  std::string out;
  w.notice("Okno je premajhno: potrebujem vsaj", 12, 5, out);
  // In 12 columns "Okno je" cannot take "premajhno:" (18), nor "potrebujem" take "vsaj" (15), so
  // each break falls at a space and that space is dropped.
  EXPECT_EQ(out, "<H><0><f15><b0><C><0,0>Okno je<1,0>premajhno:<2,0>potrebujem<3,0>vsaj");
  // A line end starts a row of its own, an empty line between two.
  out.clear();
  w.notice("Uporabi:\n\n  LANG=C.UTF-8\nPritisni", 14, 6, out);
  // The indented line is exactly 14 wide and stays whole, with its leading blanks kept; the empty
  // line sends only its move.
  EXPECT_EQ(out, "<H><0><f15><b0><C><0,0>Uporabi:<1,0><2,0>  LANG=C.UTF-8<3,0>Pritisni");
  // What follows is drawn whole again.
  Screen s = filled();
  out.clear();
  w.frame(s, 1, 1, true, out);
  EXPECT_NE(out.find("<C>"), std::string::npos);
}

}  // namespace
}  // namespace drux::platform
