// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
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

// The typing screen: the typed line on row 22, the cursor's column shown
// at the right end of row 21.
struct TypingFrames : ::testing::Test {
  Screen s = filled(0x1F);
  std::string out;

  std::string type(ScreenWriter& w, int column, char ch, const char* counter) {
    at(s, column, 22) = Cell{static_cast<std::uint8_t>(ch), 0x1F};
    at(s, 77, 21) = Cell{static_cast<std::uint8_t>(counter[0]), 0x1E};
    at(s, 78, 21) = Cell{static_cast<std::uint8_t>(counter[1]), 0x1E};
    out.clear();
    w.frame(s, column + 1, 22, true, out);
    return out;
  }
};

TEST_F(TypingFrames, TheCharacterFirstThenTheCounterInsideASaveAndRestore) {
  TerminalStrings t = fake();
  t.cursor_save =
      "\x1b"
      "7";
  t.cursor_restore =
      "\x1b"
      "8";
  ScreenWriter w{t};
  at(s, 77, 21) = Cell{'0', 0x1E};
  at(s, 78, 21) = Cell{'1', 0x1E};
  w.frame(s, 2, 22, true, out);
  EXPECT_EQ(type(w, 2, 'f', "02"),
            "f\x1b"
            "7<20,77><f11>2\x1b"
            "8");
  // The pen came back with the cursor: the next character needs no colour.
  EXPECT_EQ(type(w, 3, 'j', "03"),
            "j\x1b"
            "7<20,77><f11>3\x1b"
            "8");
  // Not where the cursor stands: no gain, the rows in their order.
  EXPECT_EQ(type(w, 9, 'k', "10"), "<20,76><f11>10<21,8><f15>k");
}

TEST_F(TypingFrames, WithoutSaveAndRestoreOrWhereItWouldNotPayTheRowOrderStays) {
  ScreenWriter w{fake()};
  w.frame(s, 2, 22, true, out);
  EXPECT_EQ(type(w, 2, 'f', "02"), "<20,76><f11>02<21,1><f15>f");
  // A save and restore that cost more than the move back are not used.
  TerminalStrings t = fake();
  t.cursor_save = "<save>";
  t.cursor_restore = "<rest>";
  ScreenWriter costly{t};
  out.clear();
  costly.frame(s, 3, 22, true, out);
  EXPECT_EQ(type(costly, 3, 'j', "03"), "j<20,77><f11>3<21,3>");
  // One that does not bring the pen back leaves the pen unknown after it.
  t.cursor_save = "{";
  t.cursor_restore = "}";
  ScreenWriter other{t};
  out.clear();
  other.frame(s, 4, 22, true, out);
  EXPECT_EQ(type(other, 4, 'k', "04"), "k{<20,77><f11>4}");
  EXPECT_EQ(type(other, 5, 'l', "05"), "<0><f15><b4>l{<20,77><f11>5}");
}

TEST(ScreenWriterTerminals, RunsOfPlainBlanksAreErasedWhereThatPays) {
  TerminalStrings t = fake(ColourDepth::kNone);
  t.erase_cells = [](int n) { return "<X" + std::to_string(n) + ">"; };
  ScreenWriter w{t};
  Screen s = filled();
  for (int c = 1; c <= 40; ++c) at(s, c, 22) = Cell{'x', 0x07};
  at(s, 2, 4) = Cell{'x', 0x07};
  for (int c = 1; c <= 4; ++c) at(s, c, 5) = Cell{'x', 0x07};
  std::string out;
  w.frame(s, 1, 1, false, out);
  out.clear();
  for (int c = 2; c <= 20; ++c) at(s, c, 3) = Cell{' ', 0x70};  // reversed: written
  at(s, 2, 4) = Cell{' ', 0x07};                                // one: written
  for (int c = 1; c <= 4; ++c) at(s, c, 5) = Cell{' ', 0x07};   // no gain
  for (int c = 2; c <= 40; ++c) at(s, c, 22) = Cell{' ', 0x07};
  at(s, 41, 22) = Cell{'y', 0x07};  // the cursor moves on past the erased run
  w.frame(s, 1, 1, false, out);
  EXPECT_EQ(out, "<2,1><R>" + std::string(19, ' ') + "<3,1><0> <4,0>" + std::string(4, ' ') +
                     "<21,1><X39><col 40>y");
}

// A terminal as the fake strings describe it; ESC 7 and ESC 8 save and
// restore the cursor with the pen, <sc> and <rc> without it, and an erased
// cell keeps nothing of the pen but the background, as in tmux.
class ModelTerminal {
 public:
  struct Shown {
    char ch = ' ';
    CellStyle style;
    bool operator==(const Shown&) const = default;
  };
  std::array<Shown, kColumns * kRows> cells{};
  int row = 0, column = 0;
  int restores = 0;

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b' && i + 1 < bytes.size()) {
        token(bytes[i + 1] == '7' ? "dec save" : "dec restore");
        i += 2;
        continue;
      }
      if (bytes[i] != '<') {
        put(bytes[i++]);
        continue;
      }
      const std::size_t end = bytes.find('>', i);
      ASSERT_NE(end, std::string::npos);
      token(bytes.substr(i + 1, end - i - 1));
      i = end + 1;
    }
  }

 private:
  CellStyle pen_;
  std::optional<std::pair<std::array<int, 2>, CellStyle>> saved_;

  void put(char ch) {
    if (column >= kColumns) {  // the wrap waits for the next character
      column = 0;
      ++row;
    }
    ASSERT_LT(row, kRows);
    cells[static_cast<std::size_t>(row * kColumns + column)] = {ch, pen_};
    ++column;
  }
  void token(const std::string& t) {
    int a = 0, b = 0;
    if (std::sscanf(t.c_str(), "%d,%d", &a, &b) == 2) {
      row = a;
      column = b;
    } else if (std::sscanf(t.c_str(), "col %d", &a) == 1) {
      column = a;
    } else if (std::sscanf(t.c_str(), "X%d", &a) == 1) {
      for (int c = column; c < std::min(kColumns, column + a); ++c)
        cells[static_cast<std::size_t>(row * kColumns + c)] = {
            ' ', CellStyle{.background = pen_.background}};
    } else if (t[0] == 'f') {
      pen_.foreground = static_cast<short>(std::stoi(t.substr(1)));
    } else if (t[0] == 'b') {
      pen_.background = static_cast<short>(std::stoi(t.substr(1)));
    } else if (t == "0") {
      pen_ = {};
    } else if (t == "B") {
      pen_.bold = true;
    } else if (t == "K") {
      pen_.blink = true;
    } else if (t == "R") {
      pen_.reverse = true;
    } else if (t == "C") {
      cells.fill({' ', {}});
    } else if (t == "sc" || t == "dec save") {
      saved_ = {{row, column}, pen_};
    } else if (t == "rc" || t == "dec restore") {
      ASSERT_TRUE(saved_);
      row = saved_->first[0];
      column = saved_->first[1];
      if (t == "dec restore") pen_ = saved_->second;
      ++restores;
    }
  }
};

TEST(ScreenWriterModel, EveryFrameLeavesTheTerminalShowingTheScreen) {
  const std::uint8_t attrs[] = {0x07, 0x1F, 0x1E, 0x70, 0x9F, 0x0F};
  const char chars[] = {' ', ' ', 'a', 'b'};
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight, ColourDepth::kNone})
    for (int save : {0, 1, 2})  // none, one that keeps the pen, DEC's
      for (bool erase : {false, true}) {
        TerminalStrings t = fake(depth);
        // Moves cost more here than saving and restoring, so that both
        // kinds of save are used.
        t.cursor_to = [](int r, int c) {
          return "<" + std::to_string(r) + "," + std::to_string(c) + ",move>";
        };
        if (save == 1) {
          t.cursor_save = "<sc>";
          t.cursor_restore = "<rc>";
        } else if (save == 2) {
          t.cursor_save =
              "\x1b"
              "7";
          t.cursor_restore =
              "\x1b"
              "8";
        }
        if (erase) t.erase_cells = [](int n) { return "<X" + std::to_string(n) + ">"; };
        ScreenWriter w{t};
        ModelTerminal term;
        std::mt19937 random(7);
        Screen s = filled();
        int cursor = 2;
        std::string out;
        for (int step = 0; step < 400; ++step) {
          const int what = static_cast<int>(random() % 4);
          if (what == 0) {  // a block of cells somewhere
            const int r = 1 + static_cast<int>(random() % kRows);
            const int c0 = 1 + static_cast<int>(random() % kColumns);
            const int n = 1 + static_cast<int>(random() % 30);
            const std::uint8_t a = attrs[random() % std::size(attrs)];
            for (int c = c0; c < std::min(kColumns + 1, c0 + n); ++c)
              at(s, c, r) = Cell{static_cast<std::uint8_t>(chars[random() % 4]), a};
          } else {  // a typed character and the counter
            at(s, cursor, 22) = Cell{static_cast<std::uint8_t>('a' + step % 26), 0x1F};
            at(s, 78, 21) = Cell{static_cast<std::uint8_t>('0' + step % 10), 0x1E};
            cursor = what == 3 ? 2 + static_cast<int>(random() % 70) : cursor + 1;
          }
          out.clear();
          const bool visible = step % 7 != 0;
          w.frame(s, cursor, 22, visible, out);
          term.feed(out);
          for (int i = 0; i < kColumns * kRows; ++i) {
            if (t.last_cell_scrolls && i == kColumns * kRows - 1) continue;
            const ModelTerminal::Shown want{static_cast<char>(s[static_cast<std::size_t>(i)].ch),
                                            cell_style(s[static_cast<std::size_t>(i)].attr, depth)};
            ASSERT_EQ(term.cells[static_cast<std::size_t>(i)], want)
                << "depth " << static_cast<int>(depth) << " save " << save << " erase " << erase
                << " step " << step << " cell " << i << " after " << out;
          }
          if (visible) {
            ASSERT_EQ(term.row, 21) << out;
            ASSERT_EQ(term.column, cursor - 1) << out;
          }
        }
        if (save) {
          EXPECT_GT(term.restores, 50) << "save " << save;
        }
      }
}

}  // namespace
}  // namespace drux::platform
