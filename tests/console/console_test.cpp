// SPDX-License-Identifier: GPL-3.0-or-later
// The console primitives, frames, the state memory, the prompts and the
// entry field, on the headless backend.
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keys.h"

namespace drux::console {
namespace {

// Drives the console against a headless backend that takes scripted keys and counts beeps, then
// reads back cells, attributes, cursor and window. The fixture gives each test a fresh backend and
// console; the backend is declared first because the console is built on it and must be destroyed
// before it. Tables that depend on the beep count or leftover keys build their own pair for each
// case. Keys have to be queued before a call that waits, since an exhausted script throws. Cells
// are addressed by screen position and the cursor by window position, both counted from 1.
struct ConsoleTest : ::testing::Test {
  platform::HeadlessBackend backend;
  Console con{backend};
  // Reads screen positions whatever the current window is, so a test can look outside the window
  // it has set. The cast keeps the raw code page byte, which is why expected frame glyphs are
  // written as escapes such as \xCD.
  std::string text(int column, int row, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(con.cell(column + i, row).ch);
    return s;
  }
};

TEST_F(ConsoleTest, WritingWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  // Seven letters fill row 5 with abcd and leave efg on row 6, so the cursor waits at column 4 of
  // the second row. The next character is the one that completes the window.
  con.set_window(10, 5, 13, 6);  // 4 × 2
  con.set_attribute(0x1E);
  con.put_string("abcdefg");
  EXPECT_EQ(text(10, 5, 4), "abcd");
  EXPECT_EQ(text(10, 6, 4), "efg ");
  EXPECT_EQ(con.where_x(), 4);
  // The scroll comes as soon as h is written, not when the next character arrives: efgh moves up
  // to row 5 and i starts the blank row, leaving the cursor at 2, 2.
  con.put_string("hi");  // h fills the bottom-right cell: the window scrolls
  EXPECT_EQ(text(10, 5, 4), "efgh");
  EXPECT_EQ(text(10, 6, 4), "i   ");
  EXPECT_EQ(con.cell(11, 6).attr, 0x1E);  // the new row blanked in the current attribute
  EXPECT_EQ(con.cell(14, 5).ch, ' ');     // nothing outside the window moved
  EXPECT_EQ(con.where_x(), 2);
  EXPECT_EQ(con.where_y(), 2);
}

TEST_F(ConsoleTest, TheBottomRightCellOfTheScreenScrollsTheWholeScreen) {
  con.goto_xy(1, 1);
  con.put_char('T');
  // With no window set the whole screen is the window, so writing its last cell scrolls at once:
  // the T of row 1 is lost and the Z ends up on row 24.
  con.goto_xy(80, 25);
  con.put_char('Z');
  EXPECT_EQ(con.cell(1, 1).ch, ' ');
  EXPECT_EQ(con.cell(80, 24).ch, 'Z');
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
  struct Case {
    const char* text;
    // In the last case a leaves the cursor in column 2. The first line feed reaches row 2, the
    // other two scroll a out of the window, and b lands in column 2, so the cursor ends at 3, 2.
    int column, row;  // where the cursor ends, window positions
    const char* row1;
    const char* row2;
    int beeps = 0;
  } cases[] = {
      {"ab\ncd", 5, 2, "ab    ", "  cd  "},  // line feed keeps the column
      {"ab\r\ncd", 3, 2, "ab    ", "cd    "},
      {"abc\rX", 2, 1, "Xbc   ", "      "},
      {"ab\b\bX", 2, 1, "Xb    ", "      "},
      {"\b\bX", 2, 1, "X     ", "      "},     // not past the left edge
      {"a\ab", 3, 1, "ab    ", "      ", 1},   // the bell writes nothing
      {"a\n\n\nb", 3, 2, "      ", " b    "},  // line feed below the last row scrolls
  };
  for (const auto& c : cases) {
    platform::HeadlessBackend b;
    Console k(b);
    // Six columns by two rows, matching the length of the expected strings; the loop below
    // therefore reads screen columns 3 to 8 of rows 3 and 4.
    k.set_window(3, 3, 8, 4);
    k.put_string(c.text);
    std::string r1, r2;
    for (int i = 0; i < 6; ++i) {
      r1 += static_cast<char>(k.cell(3 + i, 3).ch);
      r2 += static_cast<char>(k.cell(3 + i, 4).ch);
    }
    EXPECT_EQ(r1, c.row1) << c.text;
    EXPECT_EQ(r2, c.row2) << c.text;
    EXPECT_EQ(k.where_x(), c.column) << c.text;
    EXPECT_EQ(k.where_y(), c.row) << c.text;
    EXPECT_EQ(b.beeps(), c.beeps) << c.text;
  }
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
  con.set_window(10, 10, 19, 12);
  con.goto_xy(4, 2);
  // The window is 10 columns by 3 rows, so 11 and 4 are the first positions past its edges and 0
  // is the one before them. A refused move must leave both coordinates alone, even when only one
  // of them is out of range.
  for (auto [c, r] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 4}, {-3, -3}}) {
    con.goto_xy(c, r);
    EXPECT_EQ(con.where_x(), 4) << c << "," << r;
    EXPECT_EQ(con.where_y(), 2) << c << "," << r;
  }
  // The far corner itself is still a valid position, which fixes the limits as inclusive.
  con.goto_xy(10, 3);
  EXPECT_EQ(con.where_x(), 10);
  EXPECT_EQ(con.where_y(), 3);
}

TEST_F(ConsoleTest, ClearToEndOfLineStopsAtTheWindowEdgeAndKeepsTheCursor) {
  con.put_string(std::string(80, 'x'));
  con.set_window(11, 1, 20, 1);
  con.set_attribute(0x4F);
  // Window column 4 is screen column 14, so columns 14 to 20 are cleared. That leaves 13 x before
  // the gap of seven and the x from column 21 on after it.
  con.goto_xy(4, 1);
  con.clear_to_eol();
  EXPECT_EQ(text(1, 1, 25), "xxxxxxxxxxxxx       xxxxx");
  EXPECT_EQ(con.cell(14, 1).attr, 0x4F);
  EXPECT_EQ(con.cell(13, 1).attr, 0x07);
  EXPECT_EQ(con.where_x(), 4);
}

TEST_F(ConsoleTest, ForegroundAndBackgroundTakeTheirOwnBits) {
  struct Case {
    int start;
    bool foreground;
    int value;
    // A background value keeps only its low three bits: 15 becomes 7, so 0x0E turns into 0x7E, and
    // bit 7 of the old attribute stays. A foreground value replaces the low four bits and bit 7
    // together: 0x71 with 0x8C gives 0xFC, and 0xF1 with 2 loses its blinking and gives 0x72.
    int expected;
  } cases[] = {
      {0x70, false, 15, 0x70},                            // 15 selects light grey
      {0x0E, false, 15, 0x7E}, {0x8E, false, 1, 0x9E},    // blinking kept
      {0x7E, true, 1, 0x71},   {0x71, true, 0x8C, 0xFC},  // bit 7 comes with the foreground
      {0xF1, true, 2, 0x72},
  };
  for (auto c : cases) {
    con.set_attribute(static_cast<std::uint8_t>(c.start));
    if (c.foreground)
      con.set_foreground(static_cast<std::uint8_t>(c.value));
    else
      con.set_background(static_cast<std::uint8_t>(c.value));
    EXPECT_EQ(con.attribute(), c.expected) << std::hex << c.start << " " << c.value;
  }
}

TEST_F(ConsoleTest, InsertLineMovesTheRowsBelowDownAndLosesTheBottomOne) {
  con.set_window(1, 20, 80, 23);
  // No line end follows the last word; one there would scroll the window and lose the first row
  // before the insertion is tested.
  con.put_string("one\r\ntwo\r\nthree\r\nfour");
  con.goto_xy(5, 2);
  con.set_attribute(0x2A);
  // The cursor is on the second window row, screen row 21. That row becomes blank, two and three
  // move down one each, and four drops out at the window's bottom edge. The cursor's column plays
  // no part: the row is blanked from its start.
  con.insert_line();
  EXPECT_EQ(text(1, 20, 5), "one  ");
  EXPECT_EQ(text(1, 21, 5), "     ");
  EXPECT_EQ(con.cell(1, 21).attr, 0x2A);
  EXPECT_EQ(text(1, 22, 5), "two  ");
  EXPECT_EQ(text(1, 23, 5), "three");
  EXPECT_EQ(con.cell(1, 24).ch, ' ');  // the row below the window is untouched
}

TEST_F(ConsoleTest, TextModeClearsTheScreenOnlyWhenTheModeChanges) {
  con.set_window(5, 5, 10, 10);
  con.set_attribute(0x1F);
  con.put_string("kept");
  // Mode 3 is already current, so the text survives, but the attribute and the window still go
  // back to 0x07 and the full screen. Callers can't count on their own window or colour after this
  // call.
  con.set_text_mode(3);
  EXPECT_EQ(text(5, 5, 4), "kept");
  EXPECT_EQ(con.attribute(), 0x07);
  auto s = con.get_console_state();
  EXPECT_EQ((std::array{s.left, s.top, s.right, s.bottom}),
            (std::array<std::uint8_t, 4>{1, 1, 80, 25}));
  con.set_text_mode(7);
  EXPECT_EQ(text(5, 5, 4), "    ");
  EXPECT_EQ(con.get_console_state().text_mode, 7);
}

TEST_F(ConsoleTest, TheStateMemoryHoldsOneStateAndRestoresItOnce) {
  con.set_window(3, 4, 30, 10);
  con.set_attribute(0x3E);
  // Restoring without a saved state has to be harmless, so the attribute and window set just above
  // must still be in force.
  con.restore_console_state();  // nothing remembered: nothing changes
  EXPECT_EQ(con.attribute(), 0x3E);
  EXPECT_EQ(con.get_console_state().left, 3);

  con.goto_xy(5, 2);
  // Window, attribute and cursor are saved together. The cursor comes back as the window position
  // 5, 2, which only means the same cell because the window is restored with it.
  con.save_console_state();
  con.set_window(1, 1, 80, 25);
  con.set_attribute(0x70);
  con.restore_console_state();
  auto s = con.get_console_state();
  EXPECT_EQ((std::array{s.left, s.top, s.right, s.bottom}),
            (std::array<std::uint8_t, 4>{3, 4, 30, 10}));
  EXPECT_EQ(s.attribute, 0x3E);
  EXPECT_EQ(s.cursor_column, 5);
  EXPECT_EQ(s.cursor_row, 2);

  con.set_attribute(0x12);
  con.restore_console_state();  // forgotten after the first restore
  EXPECT_EQ(con.attribute(), 0x12);

  con.save_console_state();
  con.set_attribute(0x55);
  // There is one slot and not a stack: the state with 0x12 is overwritten here, so the restore
  // gives 0x55.
  con.save_console_state();  // replaces the first
  con.set_attribute(0x66);
  con.restore_console_state();
  EXPECT_EQ(con.attribute(), 0x55);
}

TEST_F(ConsoleTest, FramesDrawTheirBorderAndLeaveTheInteriorAsWindow) {
  con.draw_double_frame(1, 1, 80, 24, 0x70, false);
  EXPECT_EQ(con.cell(1, 1).ch, 0xC9);
  EXPECT_EQ(text(2, 1, 78), std::string(78, '\xCD'));
  EXPECT_EQ(con.cell(80, 1).ch, 0xBB);
  EXPECT_EQ(con.cell(1, 24).ch, 0xC8);
  EXPECT_EQ(text(2, 24, 78), std::string(78, '\xCD'));
  EXPECT_EQ(con.cell(80, 24).ch, 0xBC);
  EXPECT_EQ(con.cell(1, 12).ch, 0xBA);
  EXPECT_EQ(con.cell(80, 12).ch, 0xBA);
  EXPECT_EQ(con.cell(1, 25).ch, ' ');
  // The window left behind is the frame's rectangle shrunk by one cell on each side, 2, 2 to 79,
  // 23, and the frame's attribute stays current. Text written next therefore starts inside the
  // border.
  auto s = con.get_console_state();
  EXPECT_EQ((std::array{s.left, s.top, s.right, s.bottom}),
            (std::array<std::uint8_t, 4>{2, 2, 79, 23}));
  EXPECT_EQ(s.attribute, 0x70);
  // The last argument was false, so nothing was saved under the frame and there is nothing for a
  // later pop to bring back.
  EXPECT_TRUE(con.stack().empty());
  con.put_string("in");
  EXPECT_EQ(text(2, 2, 2), "in");
  EXPECT_EQ(con.cell(2, 2).attr, 0x70);
}

TEST_F(ConsoleTest, SmallFramesAndTheirKinds) {
  con.set_attribute(0x07);
  // Fills rows 1 to 6, so that both the cleared interior and the restored background can be told
  // from blank cells.
  con.put_string(std::string(80 * 6, '#'));
  con.draw_single_frame(10, 2, 12, 4, 0x1B, true);  // 3 × 3: one interior cell
  EXPECT_EQ(text(10, 2, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(text(10, 3, 3), "\xB3 \xB3");
  EXPECT_EQ(text(10, 4, 3), "\xC0\xC4\xD9");
  EXPECT_EQ(con.cell(11, 3).attr, 0x1B);
  EXPECT_EQ(con.stack().used(), ScreenStack::entry_size(10, 2, 12, 4));
  auto s = con.get_console_state();
  EXPECT_EQ((std::array{s.left, s.top, s.right, s.bottom}),
            (std::array<std::uint8_t, 4>{11, 3, 11, 3}));
  // Drawn without saving, this frame adds no entry to the stack. The pop below therefore takes the
  // entry of the single frame, although the shaded one was drawn later.
  con.draw_shaded_frame(20, 2, 25, 5, 0x1B, false);
  EXPECT_EQ(text(20, 2, 6), std::string(6, '\xB1'));
  EXPECT_EQ(text(20, 3, 6), "\xB1    \xB1");
  con.pop_screen_rect();  // the saved rectangle includes the border
  EXPECT_EQ(text(10, 2, 3), "###");
  EXPECT_EQ(text(10, 3, 3), "###");
}

TEST_F(ConsoleTest, NestedPushesUndoInReverseOrderAndOverflowIsRefused) {
  con.put_string("base");
  const Screen base = con.cells();
  ASSERT_TRUE(con.push_screen_rect(1, 1, 40, 10));
  con.draw_double_frame(1, 1, 40, 10, 0x1F, false);
  const Screen first = con.cells();
  // This rectangle overlaps the first one in columns 30 to 40 and rows 5 to 10, so its entry holds
  // part of the first frame. Popping in any other order would put that part back over the base
  // screen.
  ASSERT_TRUE(con.push_screen_rect(30, 5, 60, 20));
  con.draw_double_frame(30, 5, 60, 20, 0x2F, false);
  // A small window is set so that the checks after the pop can show that popping resets the window
  // to the full screen rather than keeping the current one.
  con.set_window(3, 3, 9, 9);
  ASSERT_TRUE(con.pop_screen_rect());
  EXPECT_EQ(con.cells(), first);
  EXPECT_EQ(con.get_console_state().left, 1);  // the full screen is the window
  EXPECT_EQ(con.get_console_state().right, 80);
  ASSERT_TRUE(con.pop_screen_rect());
  EXPECT_EQ(con.cells(), base);
  EXPECT_TRUE(con.stack().empty());

  EXPECT_FALSE(con.pop_screen_rect());
  ASSERT_TRUE(con.push_screen_rect(1, 1, 80, 25));
  // A refused push must leave no trace: the used size still counts one entry and the cells are
  // unchanged. Callers have to look at the result, because a pop after a refused push would take
  // an older entry.
  EXPECT_FALSE(con.push_screen_rect(1, 1, 80, 25));  // 2 × 4008 > 8000
  EXPECT_EQ(con.stack().used(), 4008u);
  EXPECT_EQ(con.cells(), base);
}

TEST_F(ConsoleTest, MonochromeDisplayAndTheRestoreAtExit) {
  // The display kind has to be set before display_init, which is where the console takes it up and
  // chooses its colours.
  backend.set_monochrome(true);
  con.set_attribute(0x1E);
  con.set_window(1, 1, 80, 25);
  con.display_init();
  EXPECT_TRUE(con.display_is_monochrome());
  const auto& c = con.colours();
  EXPECT_EQ(c.window, 0x78);
  EXPECT_EQ(c.work, 0x78);
  EXPECT_EQ(c.page, 0x78);
  EXPECT_EQ(c.title, 0x78);
  EXPECT_EQ(c.key, 0x70);
  EXPECT_EQ(c.text, 0x0F);
  EXPECT_EQ(c.status, 0x6F);
  EXPECT_EQ(c.key_new, 0x3F);
  // The frame changes both the current attribute and the window, so the checks below prove that
  // display_restore goes back to the 0x1E in force when display_init ran.
  con.draw_double_frame(5, 5, 20, 10, 0x4F, false);
  con.display_restore();
  EXPECT_EQ(con.cell(5, 5).ch, ' ');
  EXPECT_EQ(con.cell(5, 5).attr, 0x1E);  // cleared in the attribute of the start
  EXPECT_EQ(con.attribute(), 0x1E);
}

TEST_F(ConsoleTest, CursorShowGivesBackTheShapeHideFound) {
  con.set_cursor_shape(0x0D0E);
  con.cursor_hide();
  EXPECT_EQ(con.cursor_shape(), kCursorInvisible);
  EXPECT_FALSE(con.cursor_visible());
  con.cursor_show();
  EXPECT_EQ(con.cursor_shape(), 0x0D0E);
  con.cursor_hide();
  // The second hide finds the cursor already invisible and remembers that shape in place of
  // 0x0D0E. The show then gives back the invisible one, so a caller must pair each hide with a
  // show.
  con.cursor_hide();  // hides do not nest
  con.cursor_show();
  EXPECT_FALSE(con.cursor_visible());
}

TEST_F(ConsoleTest, ReadCharAtCursorAnswersTheGlyph) {
  con.draw_double_frame(1, 1, 10, 5, 0x07, false);
  // The frame has left its interior as the window, from which the top border can't be reached, so
  // the full window is needed before the move. The answer 205 is 0xCD, given as a positive number
  // and not as a negative char.
  con.set_window(1, 1, 80, 25);
  con.goto_xy(3, 1);
  EXPECT_EQ(con.read_char_at_cursor(), 205);
}

// The prompts: text from column 18, markers at 13 and after the text, both
// blinking; the rest of the row is left alone.
TEST_F(ConsoleTest, PromptsDrawBetweenBlinkingMarkers) {
  struct Case {
    int which;
    std::string text;
    // The right marker starts where the text ends: 18 plus the text's length. The first text has
    // 43 characters, giving 61.
    int right_marker;
  } cases[] = {
      {0, "  PRITISNI POLJUBNO TIPKO ZA NADALJEVANJE! ", 61},
      {1, "  ZA NADALJEVANJE PRITISNI TIPKO  <ENTER> ", 60},
      {2, " ENTER=naslednja   I=ista   P=poljubna vaja ", 62},
  };
  for (const auto& c : cases) {
    platform::HeadlessBackend b;
    Console k(b);
    k.set_attribute(0x1B);
    k.goto_xy(1, 20);
    k.put_string(std::string(80, '.'));
    // A small window away from row 20 shows that the prompt places itself by screen position;
    // afterwards the full screen is the window.
    k.set_window(5, 5, 9, 9);
    // Enter ends all three prompts, so one queued key is enough for each case.
    b.push_key(keys::kEnter);
    if (c.which == 0) k.prompt_any_key(20, 0x70);
    if (c.which == 1) k.prompt_enter(20, 0x70);
    if (c.which == 2) {
      EXPECT_EQ(k.prompt_next_same_any(20, 0x70), 13);
    }
    std::string row;
    for (int col = 1; col <= 80; ++col) row += static_cast<char>(k.cell(col, 20).ch);
    // Twelve dots, a five-character marker, the text, the second marker and the remaining dots
    // must add up to 80. For the first text that is 12 + 5 + 43 + 5 + 15.
    const std::string expected =
        std::string(12, '.') + "\xDB>>>>" + c.text + "<<<<\xDB" +
        std::string(static_cast<std::size_t>(80 - c.right_marker - 4), '.');
    EXPECT_EQ(row, expected) << c.which;
    EXPECT_EQ(k.cell(12, 20).attr, 0x1B);
    // 0xF0 is the prompt's 0x70 with the blink bit 0x80 added; the text between the markers keeps
    // the plain 0x70.
    EXPECT_EQ(k.cell(13, 20).attr, 0xF0);
    EXPECT_EQ(k.cell(17, 20).attr, 0xF0);
    EXPECT_EQ(k.cell(18, 20).attr, 0x70);
    EXPECT_EQ(k.cell(c.right_marker - 1, 20).attr, 0x70);
    EXPECT_EQ(k.cell(c.right_marker, 20).attr, 0xF0);
    EXPECT_EQ(k.cell(c.right_marker + 4, 20).attr, 0xF0);
    EXPECT_EQ(k.cell(c.right_marker + 5, 20).attr, 0x1B);
    EXPECT_EQ(k.attribute(), 0xF0);  // blinking stays current
    EXPECT_EQ(k.get_console_state().right, 80);
    EXPECT_TRUE(k.cursor_visible());
  }
}

TEST_F(ConsoleTest, PromptsHideTheCursorWhileTheyWait) {
  backend.push_key('x');
  con.prompt_any_key(20, 0x70);
  // The backend holds what was last presented, which was during the wait, while the console's own
  // state already has the cursor visible again.
  EXPECT_FALSE(backend.presented_cursor_visible());
  EXPECT_TRUE(con.cursor_visible());
  // The only key is used up by now, so if this call tried to read one the script would run out and
  // throw.
  con.show_any_key_prompt(20, 0x70);
  EXPECT_EQ(backend.keys_left(), 0u);  // drawing only
}

TEST_F(ConsoleTest, PromptEnterBeepsAtEveryOtherKey) {
  // The four keys before Enter each beep once. The z after it must stay queued, which shows that
  // the prompt stops reading at Enter.
  backend.push_keys({keys::kEsc, 'a', keys::kF1, 32, keys::kEnter, 'z'});
  con.prompt_enter(24, 0x0F);
  EXPECT_EQ(backend.beeps(), 4);
  EXPECT_EQ(backend.keys_left(), 1u);
}

TEST_F(ConsoleTest, NextSameAnyTakesOnlyItsKeysSilently) {
  struct Case {
    // Small letters are accepted and answered as capitals, so i gives 73 and p gives 80. Other
    // keys are passed over without a beep, unlike at the Enter prompt.
    std::initializer_list<int> keys;
    int answer;
  } cases[] = {
      {{368, 361, 'x', 9, 'i'}, 73},
      {{'P'}, 80},
      {{'p'}, 80},
      {{'I'}, 73},
      {{'a', 27}, 27},
      {{13}, 13},
  };
  for (const auto& c : cases) {
    platform::HeadlessBackend b;
    Console k(b);
    b.push_keys(c.keys);
    EXPECT_EQ(k.prompt_next_same_any(23, 0x70), c.answer);
    EXPECT_EQ(b.beeps(), 0);
  }
}

// One entry: the field's settings, the keys typed, and what must come of them. The width is one
// more than the characters the field takes, so width 4 holds three. The result is the key that
// ended the entry, 13 or 27.
struct InputCase {
  const char* name;
  int width;
  bool digits_only, escape_allowed;
  std::vector<int> keys;
  int result;
  std::string text;
  int beeps;
};

// Test names carry the printed parameter: its name, not its bytes, which
// differ from run to run.
void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class InputLine : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputLine, TakesWhatItMayAndBeepsAtTheRest) {
  const auto& c = GetParam();
  platform::HeadlessBackend b;
  Console k(b);
  for (int key : c.keys) b.push_key(key);
  EXPECT_EQ(k.input_line(37, 8, c.width, 0x70, c.digits_only, c.escape_allowed), c.result);
  EXPECT_EQ(k.input_buffer().text(), c.text);
  EXPECT_EQ(b.beeps(), c.beeps);
  // Each script ends with the key that should finish the entry. A key left over would mean it
  // ended too early, and one that ended too late would exhaust the script.
  EXPECT_EQ(b.keys_left(), 0u);
}

// In FullFieldBeeps a width of 4 takes abc, and d and e beep once each. Escape is silent where it
// isn't allowed, and so is a backspace in an empty field, while control and extended keys beep.
// Codes above 127 such as 231 count as one character each. The lambda names each test after its
// case, so the names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputLine,
    ::testing::Values(
        InputCase{"WidthTwoTakesOneCharacter", 2, true, true, {'5', '6', 13}, 13, "5", 1},
        InputCase{"DigitsOnlyRefusesALetter", 4, true, true, {'1', 'a', '2', 8, 13}, 13, "1", 1},
        InputCase{"BackspaceOnEmptyIsSilent", 4, true, true, {8, 8, 13}, 13, "", 0},
        InputCase{"EscapeEnds", 4, true, true, {'1', 27}, 27, "1", 0},
        InputCase{"EscapeIgnoredSilently", 35, false, false, {27, 'a', 27, 13}, 13, "a", 0},
        InputCase{"EmptyEnter", 35, false, false, {13}, 13, "", 0},
        InputCase{
            "ControlAndExtendedKeysBeep", 27, false, true, {9, 25, 359, 383, 'x', 13}, 13, "x", 4},
        InputCase{
            "AccentedLettersAreTaken", 27, false, true, {231, 159, 167, 13}, 13, "\xE7\x9F\xA7", 0},
        InputCase{"FullFieldBeeps", 4, false, true, {'a', 'b', 'c', 'd', 'e', 13}, 13, "abc", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, InputLineClearsWidthPlusTwoColumnsAndEchoesTheText) {
  con.put_string(std::string(80 * 8, '#'));
  backend.push_keys({'4', '2'});
  try {
    // No ending key is queued, so the call throws while waiting for a third one. That freezes the
    // screen in mid-entry, where the cleared field and the echo can be checked.
    con.input_line(37, 8, 4, 0x70, true, true);
  } catch (const platform::ScriptExhausted&) {
  }
  // Width 4 clears six columns, 37 to 42. The ten columns read from 35 show two untouched cells,
  // the text 42, four blanks and two untouched cells again.
  EXPECT_EQ(text(35, 8, 10), "##42    ##");
  for (int col = 37; col <= 42; ++col) EXPECT_EQ(con.cell(col, 8).attr, 0x70) << col;
  EXPECT_EQ(con.cell(43, 8).attr, 0x07);
  EXPECT_EQ(backend.presented_cursor_column(), 39);  // after the last character
  EXPECT_EQ(backend.presented_cursor_row(), 8);
  // The buffer keeps what was typed and is cleared by the next entry.
  backend.push_key(keys::kEnter);
  // Enter alone must give an empty text; the 42 of the interrupted entry would still be there if
  // the buffer weren't cleared at the start.
  con.input_line(37, 8, 4, 0x70, true, true);
  EXPECT_EQ(con.input_buffer().text(), "");
}

}  // namespace
}  // namespace drux::console
