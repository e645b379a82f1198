// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/code_table.h"

#include <gtest/gtest.h>

#include "guide/keyboard_guide.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// The typing screen of the first reach lesson: blinking arrows included.
struct CodeTable : ::testing::Test {
  // The snapshot is taken after the typing screen is drawn and before the table opens; later
  // comparisons with it show which cells the table changed.
  void SetUp() override {
    h.show_typing_screen(50);
    before = h.con.cells();
  }
  // The key is queued before the call so that the table's wait for a key finds one and returns;
  // the cells stay on the console for the checks.
  void show(int key = 'x') {
    h.backend.push_key(key);
    guide::show_code_table(h.con);
  }
  Harness h;
  platform::Screen before{};
};

// Column of entry c (0..13) of a row: four entries of 4 cells, then 5 each.
int entry_column(int c) {
  // Both formulas agree at the seam: 8 + 4 × 4 is 24, where the first three-digit entry starts.
  // Entry 13 starts at 24 + 5 × 9 = 69.
  return c < 4 ? 8 + 4 * c : 24 + 5 * (c - 4);
}

TEST_F(CodeTable, StartsEachRowWithTwoDigitCodesThenWidens) {
  show();
  // Neighbours in a row are 16 codes apart. Code 32 is itself a blank, so its entry reads as the
  // number and two spaces.
  EXPECT_EQ(h.text(8, 2, 21), "32  480 64@ 80P  96` ");
  EXPECT_EQ(h.text(8, 17, 8), "47/ 63? ");
  EXPECT_EQ(h.text(69, 17, 5), "255\xFF ");
  EXPECT_EQ(h.attr(8, 2), 0x03);
  EXPECT_EQ(h.attr(10, 2), 0x0E);
  EXPECT_EQ(h.attr(11, 2), 0x0E);
  EXPECT_EQ(h.attr(24, 2), 0x03);  // the padding of " 96"
  EXPECT_EQ(h.attr(69, 17), 0x03);
  EXPECT_EQ(h.attr(72, 17), 0x0E);
  EXPECT_EQ(h.attr(73, 17), 0x0E);
  EXPECT_EQ(h.text(74, 17, 6), std::string(6, ' '));
  EXPECT_EQ(h.attr(74, 17), 0x0F);
  EXPECT_EQ(h.ch(7, 17), ' ');
}

TEST_F(CodeTable, ShowsEveryCodeFrom32To255AsItsGlyph) {
  show();
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 14; ++c) {
      // Codes run down the columns: c = 13 and r = 15 give 32 + 208 + 15 = 255.
      const int code = 32 + 16 * c + r;
      const int col = entry_column(c);
      const int digits = c < 4 ? 2 : 3;
      char number[4];
      std::snprintf(number, sizeof number, c < 4 ? "%2d" : "%3d", code);
      ASSERT_EQ(h.text(col, 2 + r, digits), number) << code;
      ASSERT_EQ(h.ch(col + digits, 2 + r), code) << code;
    }
}

TEST_F(CodeTable, FramesTitlesAndExplainsTheTable) {
  show();
  EXPECT_EQ(h.text(1, 1, 23), "\xC9" + std::string(22, '\xCD'));
  EXPECT_EQ(h.text(24, 1, 30), " KODNA  TABELA (ASCII TABELA) ");
  EXPECT_EQ(h.attr(24, 1), 0x70);
  EXPECT_EQ(h.attr(53, 1), 0x70);
  EXPECT_EQ(h.text(54, 1, 27), std::string(26, '\xCD') + "\xBB");
  EXPECT_EQ(h.attr(54, 1), 0x0F);
  EXPECT_EQ(h.text(3, 18, 76),
            std::string(
                "ZNAK LAHKO VTIPKAMO TUDI TAKO,DA DRŽIMO PRITISNJENO TIPKO ALT,NATO S TIPKAMI"_cp));
  EXPECT_EQ(h.text(3, 19, 76),
            std::string(
                "ŠTEVILSKE TIPKOVNICE VTIPKAMO ZAPOREDNO ŠTEVILKO ZNAKA IN SPUSTIMO TIPKO ALT"_cp));
  EXPECT_EQ(h.attr(3, 18), 0x3B);
  EXPECT_EQ(h.attr(77, 19), 0x3B);
  EXPECT_EQ(h.ch(80, 18), 0xBA);
  EXPECT_EQ(h.text(18, 20, 43), std::string("  PRITISNI POLJUBNO TIPKO ZA NADALJEVANJE! "_cp));
  EXPECT_EQ(h.attr(18, 20), 0x0F);
  // 0x8F is 0x0F with the blink bit 0x80; this cell lies left of the steady prompt text.
  EXPECT_EQ(h.attr(13, 20), 0x8F);
  EXPECT_EQ(h.text(1, 20, 2), "\xC8\xCD");
  EXPECT_EQ(h.ch(80, 20), 0xBC);
  // Below the table the typing screen is untouched.
  for (int c = 1; c <= 80; ++c)
    EXPECT_EQ(h.con.cell(c, 21), before[static_cast<std::size_t>(20 * 80 + c - 1)]);
}

TEST_F(CodeTable, AnyKeyClosesItAndPoppingGivesBackTheExactScreen) {
  for (int key : {static_cast<int>('a'), keys::kEsc, keys::kF8, keys::kDown}) {
    SCOPED_TRACE(key);
    const auto state = h.con.get_console_state();
    // State saved first is restored last: the screen rectangle pushed by the table has to be
    // popped before the console state comes back.
    h.con.save_console_state();
    show(key);
    EXPECT_EQ(h.backend.keys_left(), 0u);
    // The table covers 20 rows of 80 cells; at two bytes a cell that is 3200, and 8 more go with
    // them.
    EXPECT_EQ(h.con.stack().used(), 3208u);
    EXPECT_NE(h.con.cells(), before);
    ASSERT_TRUE(h.con.pop_screen_rect());
    h.con.restore_console_state();
    EXPECT_TRUE(h.con.stack().empty());
    EXPECT_EQ(h.con.cells(), before);
    EXPECT_EQ(h.attr(29, 8), 0x1B + 128);  // the guide's arrow still blinks
    const auto after = h.con.get_console_state();
    // Window, attribute and cursor are compared separately because equal cells say nothing about
    // them.
    EXPECT_EQ(std::tuple(after.left, after.top, after.right, after.bottom, after.attribute,
                         after.cursor_column, after.cursor_row),
              std::tuple(state.left, state.top, state.right, state.bottom, state.attribute,
                         state.cursor_column, state.cursor_row));
  }
}

}  // namespace
}  // namespace drux::test
