// SPDX-License-Identifier: GPL-3.0-or-later
// Moving between exercises, leaving, the display toggles and the pop-ups.
#include <gtest/gtest.h>

#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/dialogs.h"
#include "session/work_modes.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using namespace drux::keys;

struct LoopTest : ::testing::Test {
  Harness h{programs::molva_profile()};
  void SetUp() override {
    h.use_exercises({{"aaaa", "bbbb", "cccc"}, {"dddd", "eeee", "ffff"}, {"gggg", "hhhh", "iiii"}});
  }
};

// Keys typed while the window is too small for the screen are dropped with
// a bell, and the time behind the notice is no exercise time.
TEST_F(LoopTest, KeysBehindTheTooSmallNoticeDoNothing) {
  h.backend.push_text("aa");
  // Six keys go in behind the notice, which gives the six beeps expected below. Esc with 'd' would
  // leave the program and F10 would move on, so a key that slipped through would show in the
  // result.
  h.backend.push_too_small(500, {'x', 'x', kEsc, kEsc, 'd', kF10});
  h.backend.push_text("a");
  // Taken before the run, so the last check can show that the 500 ticks of the notice are kept out
  // of ticks() and reported by ticks_too_small() instead.
  const auto start = h.backend.ticks();
  h.run_session();
  // The two strokes before the notice and the one after it join into one line, with nothing from
  // the dropped keys between them.
  EXPECT_EQ(h.e.ed.typed_line, "aaa");
  EXPECT_EQ(h.e.stats.exercise_errors, 0);
  EXPECT_EQ(h.backend.beeps(), 6);
  EXPECT_EQ(h.backend.ticks_too_small(), 500u);
  EXPECT_LT(h.backend.ticks() - start, 500u);
}

// Three strokes are the limit for a free move. F10 then opens exercise 2, and the three strokes
// reach neither the counter of the new exercise nor the session totals.
TEST_F(LoopTest, ThreeStrokesMayStillMoveOnAndAreLost) {
  h.backend.push_text("aab");  // a wrong key counts a stroke too
  h.backend.push_key(kF10);
  h.run_session();
  EXPECT_EQ(h.e.position.exercise, 2);
  EXPECT_EQ(h.e.stats.exercise_strokes, 0);
  EXPECT_EQ(h.e.stats.total_strokes, 0);
  EXPECT_EQ(h.text(72, 1, 3), "002");
}

TEST_F(LoopTest, TheFourthStrokeLocksEveryMove) {
  // Four strokes, one more than the limit, so every move key below has to be refused.
  h.backend.push_text("aaab");
  for (int key : {kF10, kF4, kF9}) {
    // A refused move opens a warning that waits for ENTER, so each move key is followed by one.
    // Without it the next move key would go to the open box and not to the loop.
    h.backend.push_key(key);
    h.backend.push_key(kEnter);
  }
  h.run_session();
  EXPECT_TRUE(h.ever_shown(" SEDAJ PREHOD/RESET NI VEČ DOVOLJEN - PREJ KONČAJ TO VAJO!"_cp));
  EXPECT_EQ(h.e.position.exercise, 1);
  EXPECT_EQ(h.e.stats.exercise_strokes, 4);
}

TEST_F(LoopTest, ModeSevenLocksSilently) {
  // Set directly, so the run skips the F7 dialog and its question for a product file.
  h.e.work_mode = session::WorkMode::independent;
  h.backend.push_text("abcd");
  // No ENTER follows, because in this mode the refused move opens no box that would have to be
  // closed.
  h.backend.push_key(kF10);
  h.run_session();
  EXPECT_FALSE(h.ever_shown("SEDAJ PREHOD"));
  EXPECT_EQ(h.e.position.exercise, 1);
}

TEST_F(LoopTest, F10WrapsFromTheLastExerciseToTheFirst) {
  // Set before the run starts, so the session opens on the last of the three exercises and F10 has
  // nowhere further to go.
  h.e.position.exercise = 3;
  h.backend.push_key(kF10);
  h.run_session();
  EXPECT_EQ(h.e.position.exercise, 1);
  EXPECT_EQ(h.text(2, 16, 4), "aaaa");
}

TEST_F(LoopTest, F4RestartsTheSameExerciseFromItsFirstLine) {
  h.e.position.exercise = 2;
  // Three strokes keep the restart allowed; a fourth would lock F4 as it does F10.
  h.backend.push_text("aaa");
  h.backend.push_key(kF4);
  h.run_session();
  EXPECT_EQ(h.e.position.exercise, 2);
  EXPECT_EQ(h.e.position.template_line, 4);
  EXPECT_EQ(h.e.ed.typed_line.size(), 0u);
}

TEST_F(LoopTest, F9TakesAValidNumberAndBeepsAtAnInvalidOne) {
  h.backend.push_key(kF9);
  // The set has three exercises, so 4 is refused with the one beep and the session stays where it
  // was. The second F9 then shows that the prompt can be opened again and takes 3, the highest
  // valid number.
  h.backend.push_text("4");
  h.backend.push_key(kEnter);
  h.backend.push_key(kF9);
  h.backend.push_text("3");
  h.backend.push_key(kEnter);
  h.run_session();
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.e.position.exercise, 3);
  EXPECT_TRUE(h.ever_shown(std::string("   VPIŠI ŠTEVILKO VAJE  (od 1 do   3)"_cp)));
}

TEST_F(LoopTest, EscAndAnythingButDKeepsTheSession) {
  // Each round opens the question with Esc and answers it with one key. The second round answers
  // with Esc too, which must count as a refusal and not open another question.
  for (int key : {int{'n'}, kEsc, kEnter, int{'x'}}) {
    h.backend.push_key(kEsc);
    h.backend.push_key(key);
  }
  // False means that the run ended because the script was used up; a confirmed exit returns true.
  EXPECT_FALSE(h.run_session());
  EXPECT_TRUE(h.ever_shown(std::string("ŽELIŠ ZAPUSTITI PROGRAM?"_cp)));
}

TEST_F(LoopTest, EscAndDLeavesAndGivesTheEditorFrameBack) {
  h.backend.push_keys({kEsc, 'd'});
  EXPECT_TRUE(h.run_session());
  // The session keeps the cells under its editor frame on the screen stack while it runs. An empty
  // stack shows that leaving has popped them.
  EXPECT_TRUE(h.con.stack().empty());
}

TEST_F(LoopTest, F2HidesTheAuxiliaryLineAndF3ShadesTheTemplate) {
  h.backend.push_key(kF2);
  h.run_session();
  // 0xB0 is the light shade character, which covers the auxiliary line while it is hidden.
  EXPECT_EQ(h.ch(2, 20), 0xB0);
  h.backend.push_key(kF2);
  h.backend.push_key(kF3);
  // With the template shaded by F3, F2 is refused and opens the warning, so the ENTER after it is
  // needed to close that box.
  h.backend.push_key(kF2);
  h.backend.push_key(kEnter);
  // This call goes to the session directly, so the exception that ends a run when the scripted
  // keys are used up has to be caught here.
  try {
    session::run_session(h.e, 1, 21, session::kLineWidth, h.con.colours().text, true);
  } catch (const platform::ScriptExhausted&) {
  }
  EXPECT_EQ(h.text(31, 17, 17), " DELO S PREDLOGO ");
  EXPECT_TRUE(h.ever_shown("TIPKA TRENUTNO NI DOVOLJENA!"));
}

TEST_F(LoopTest, PaperTemplateShadesEachTemplateRowInsideTheFrame) {
  h.backend.push_key(kF3);
  h.run_session();
  const std::uint8_t work = h.con.colours().work;
  for (int row = 16; row <= 18; ++row) {
    // Columns 2 to 79 lie inside the frame, 78 cells. Column 80 is checked on its own below, since
    // shading it would wipe out the frame.
    std::string bar = h.text(2, row, 78);
    // Row 17 carries the 17-character caption from column 31, which is offset 29 in a string that
    // begins at column 2. Putting shade in its place lets one comparison serve all three rows.
    if (row == 17) bar.replace(29, 17, std::string(17, '\xB0'));
    EXPECT_EQ(bar, std::string(78, '\xB0')) << row;
    EXPECT_EQ(h.attr(79, row), work) << row;
    EXPECT_EQ(h.ch(80, row), 0xB3) << row;  // the frame's edge stays
  }
  EXPECT_EQ(h.text(31, 17, 17), " DELO S PREDLOGO ");
  EXPECT_EQ(h.attr(31, 17), h.con.colours().window);
  // On the auxiliary row the shade leaves columns 1 and 80 blank, so 78 shaded cells stand between
  // two spaces.
  EXPECT_EQ(h.text(1, 20, 80), " " + std::string(78, '\xB0') + " ");
  EXPECT_EQ(h.attr(1, 20), work);

  h.backend.push_key(kF3);  // off again: the lines and the auxiliary line come back
  try {
    session::run_session(h.e, 1, 21, session::kLineWidth, h.con.colours().text, true);
  } catch (const platform::ScriptExhausted&) {
  }
  EXPECT_EQ(h.text(2, 16, 6), "aaaa  ");
  EXPECT_EQ(h.text(2, 18, 6), "cccc  ");
  EXPECT_EQ(h.ch(80, 17), 0xB3);
  EXPECT_EQ(h.text(1, 20, 6), " aaaa ");
  EXPECT_EQ(h.attr(2, 20), h.con.colours().text);
}

TEST_F(LoopTest, EveryPopUpGivesBackTheExactCells) {
  h.run_session();
  // The screen of a session in which no pop-up was opened serves as the model for all the keys
  // below.
  const auto before = h.con.cells();
  for (int key : {kF1, kF8, kF6, kEsc}) {
    // A new harness for each key keeps the leftovers of one pop-up from affecting the check of the
    // next. It holds one exercise and not three, but the screen of exercise 1 looks the same.
    Harness g{programs::molva_profile()};
    g.use_exercises({{"aaaa", "bbbb", "cccc"}});
    g.backend.push_key(key);
    // Esc opens the exit question, which needs 'n' to keep the session going; the other boxes
    // close on ENTER.
    g.backend.push_key(key == kEsc ? 'n' : kEnter);
    g.run_session();
    EXPECT_EQ(g.con.cells(), before) << "key " << key;
  }
}

TEST(LoopEnd, TheChoiceAfterAnExerciseDecidesWhatFollows) {
  // ENTER goes on from exercise 1 to 2, while 'i' and Esc begin exercise 1 again. 'p' in either
  // case asks for a number: Esc there falls back to exercise 1, 3 is taken, and 9 is beyond the
  // three exercises, so it beeps once and exercise 1 stays. F10, F3 and 'x' are passed over
  // without a beep until 'I' answers.
  struct Case {
    const char* name;
    std::vector<int> choice;
    int exercise;  // on screen afterwards
    int beeps;
  } cases[] = {
      {"enter", {kEnter}, 2, 0},
      {"i", {'i'}, 1, 0},
      {"esc", {kEsc}, 1, 0},
      {"p then esc", {'p', kEsc}, 1, 0},
      {"p then a number", {'P', '3', kEnter}, 3, 0},
      {"p then a bad number", {'p', '9', kEnter}, 1, 1},
      {"keys the prompt ignores", {kF10, kF3, 'x', 'I'}, 1, 0},
  };
  for (const auto& c : cases) {
    Harness h{programs::molva_profile()};
    h.use_exercises({{"aaaa", "bbbb", "cccc"}, {"dddd", "eeee", "ffff"}, {"gggg", "hhhh", "iiii"}});
    // Each carriage return submits a line. The third completes the exercise and brings up the
    // statistics page, so the choice keys queued next are answers to that page.
    h.backend.push_text("aaaa\rbbbb\rcccc\r");
    for (int key : c.choice) h.backend.push_key(key);
    h.run_session();
    EXPECT_EQ(h.e.stats.exercises_done, 1) << c.name;
    EXPECT_EQ(h.e.position.exercise, c.exercise) << c.name;
    EXPECT_EQ(h.e.position.line_of_exercise, 1) << c.name;
    EXPECT_EQ(h.e.position.template_line, 3 * c.exercise - 2) << c.name;
    EXPECT_EQ(h.e.stats.exercise_strokes, 0) << c.name;
    // The index picks the letter the exercise is made of: exercise 2 gives 'd' and so "dddd". The
    // same text is expected on the auxiliary line.
    EXPECT_EQ(h.text(2, 16, 4), std::string(4, "adg"[c.exercise - 1])) << c.name;
    EXPECT_EQ(h.text(2, 20, 4), std::string(4, "adg"[c.exercise - 1])) << c.name;
    EXPECT_EQ(h.ch(1, 16), 0xAF) << c.name;  // the line mark on the first line
    EXPECT_EQ(h.backend.beeps(), c.beeps) << c.name;
  }
}

TEST(LoopEnd, LeavingAsksAboutSavingOnlyFromTwoCompletedExercises) {
  for (int done : {1, 2}) {
    Harness h{programs::molva_profile()};
    h.use_exercises({{"aaaa", "bbbb", "cccc"}});
    // Set by hand before the run, so the limit can be tested without typing whole exercises.
    h.e.stats.exercises_done = done;
    h.backend.push_keys({kEsc, 'D', 'n'});
    EXPECT_TRUE(h.run_session()) << done;
    EXPECT_EQ(h.ever_shown(" TRENUTNA STATISTIKA BO POBRISANA!"), done == 2) << done;
    // With two completed exercises the save question consumes 'n'. With one there is no such
    // question, the program leaves at once and 'n' is still in the queue.
    EXPECT_EQ(h.backend.keys_left(), done == 2 ? 0u : 1u) << done;
    EXPECT_TRUE(h.con.stack().empty()) << done;
  }
}

TEST(LoopBoxes, WarningsAndTheExitQuestionStandWhereTheyBelong) {
  // left, top, right and bottom are the corners of the frame. The message starts one column inside
  // it, with an empty row above, and the prompt stands two rows below the message.
  struct Case {
    const char* name;
    void (*open)(console::Console&);
    int left, top, right, bottom;
    int message_column, message_row;
    std::string message;
    int prompt_row;
  } cases[] = {
      {"mismatch", session::warn_line_mismatch, 3, 13, 78, 19, 4, 15,
       "    NAPAKA, VRSTICI SE NE UJEMATA!    POPRAVI VRSTICO V UREJEVALNIKU! ", 17},
      {"refused", session::warn_key_refused, 10, 14, 70, 20, 11, 16,
       "              TIPKA TRENUTNO NI DOVOLJENA!", 18},
      {"locked", session::warn_move_locked, 10, 14, 70, 20, 11, 16,
       std::string(" SEDAJ PREHOD/RESET NI VEČ DOVOLJEN - PREJ KONČAJ TO VAJO!"_cp), 18},
  };
  for (const auto& c : cases) {
    Harness h{programs::molva_profile()};
    h.use_exercises({{"aaaa", "bbbb", "cccc"}});
    h.run_session();
    const auto before = h.con.cells();
    // Only ENTER closes these boxes. 'x', Esc and F10 are each answered with a beep, which makes
    // the three expected below.
    h.backend.push_keys({'x', kEsc, kF10, kEnter});
    c.open(h.con);
    EXPECT_EQ(h.backend.beeps(), 3) << c.name;
    // By now the box is closed and the console cells are restored, so it can be read only from the
    // last screen the backend was shown.
    const auto& box = h.backend.presented();  // as it waited for the key
    // Turns a column and row counted from 1 into an index into the flat 80-column screen: column
    // 4, row 15 gives 14 * 80 + 3 = 1123.
    auto at = [&](int col, int row) {
      return box[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
    };
    const auto window = h.con.colours().window;
    EXPECT_EQ(at(c.left, c.top).ch, 0xC9) << c.name;
    EXPECT_EQ(at(c.right, c.bottom).ch, 0xBC) << c.name;
    EXPECT_EQ(at(c.left, c.top).attr, window) << c.name;
    std::string message;
    for (std::size_t i = 0; i < c.message.size(); ++i)
      message += static_cast<char>(at(c.message_column + static_cast<int>(i), c.message_row).ch);
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(at(c.message_column, c.message_row - 1).ch, ' ') << c.name;
    EXPECT_EQ(at(c.message_column + 4, c.message_row).attr, window) << c.name;
    EXPECT_EQ(at(13, c.prompt_row).ch, 0xDB) << c.name;
    EXPECT_EQ(at(18, c.prompt_row).attr, 0x0F) << c.name;
    // 0x8F is 0x0F with the top bit set, so the block at column 13 differs from the prompt text at
    // column 18 in that bit alone.
    EXPECT_EQ(at(13, c.prompt_row).attr, 0x8F) << c.name;
    EXPECT_EQ(h.con.cells(), before) << c.name;
    EXPECT_EQ(h.con.attribute(), 0x0F) << c.name;
  }
}

TEST(LoopBoxes, TheExitQuestion) {
  Harness h{programs::molva_profile()};
  h.use_exercises({{"aaaa", "bbbb", "cccc"}});
  h.run_session();
  const auto before = h.con.cells();
  h.backend.push_key('d');
  // Called without the session loop, so the box and its answer are tested apart from what the loop
  // does with them.
  EXPECT_TRUE(session::confirm_exit(h.con));
  const auto& box = h.backend.presented();
  auto text = [&](int col, int row, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += static_cast<char>(box[static_cast<std::size_t>((row - 1) * 80 + col - 1 + i)].ch);
    return s;
  };
  EXPECT_EQ(text(15, 21, 1), "\xC9");
  EXPECT_EQ(text(65, 24, 1), "\xBC");
  // The _cp literal holds one byte for each letter, Ž and Š included, so the question fills
  // exactly 24 cells.
  EXPECT_EQ(text(28, 22, 24), std::string("ŽELIŠ ZAPUSTITI PROGRAM?"_cp));
  EXPECT_EQ(text(36, 23, 5), "(D/N)");
  // Index 21 * 80 + 27 is column 28 on row 22, the first cell of the question.
  EXPECT_EQ(box[21 * 80 + 27].attr, h.con.colours().window);
  EXPECT_EQ(h.con.cells(), before);
  // One key closes the question whatever it is, so each round queues one. Both 'd' and 'D'
  // confirm; the others refuse, ENTER and Esc among them, and none of them beeps.
  for (int key : {int{'D'}, int{'n'}, kEsc, kEnter, int{'x'}}) {
    h.backend.push_key(key);
    EXPECT_EQ(session::confirm_exit(h.con), key == 'D') << key;
  }
  EXPECT_EQ(h.backend.beeps(), 0);
}

TEST(LoopData, ControlBytesOfAnExerciseShowAsGlyphs) {
  Harness h{programs::molva_profile()};
  h.use_exercises({{std::string("a\a\b\r\x1b[2Jb"), "c", "d"}});
  h.run_session();
  // The nine bytes in order. Bell, backspace, carriage return and escape each have to take up one
  // cell like a letter; if one of them were acted on, the bytes after it would shift or a beep
  // would be counted.
  const std::uint8_t expected[] = {'a', 7, 8, 13, 27, '[', '2', 'J', 'b'};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(h.ch(2 + i, 16), expected[i]) << i;  // the template window
    EXPECT_EQ(h.ch(2 + i, 20), expected[i]) << i;  // the auxiliary line
  }
  EXPECT_EQ(h.backend.beeps(), 0);
}

// This course numbers its exercises from 201 while the engine counts from 1, so 336 typed is
// exercise 136 and 200 would be exercise 0.
TEST(LoopNumber, Drux2TakesNumbersFrom201To336) {
  struct Case {
    const char* typed;
    int exercise;  // course-local, on screen afterwards
    int beeps;
  } cases[] = {{"336", 136, 0}, {"201", 1, 0}, {"250", 50, 0},
               {"337", 2, 1},   {"200", 2, 1}, {"", 2, 1}};
  for (const auto& c : cases) {
    Harness h{programs::drux2_profile()};
    // Starting on exercise 2 tells a refused number from an accepted 201, which leads to exercise
    // 1. After a refusal the screen has to show 202 again.
    h.e.position.exercise = 2;
    h.backend.push_key(kF9);
    h.backend.push_text(c.typed);
    h.backend.push_key(kEnter);
    h.run_session();
    EXPECT_EQ(h.e.position.exercise, c.exercise) << c.typed;
    EXPECT_EQ(h.backend.beeps(), c.beeps) << c.typed;
    EXPECT_EQ(h.text(72, 1, 3), std::to_string(200 + c.exercise)) << c.typed;
    EXPECT_TRUE(h.ever_shown(std::string(" VPIŠI ŠTEVILKO VAJE   (od 201 do 336)"_cp))) << c.typed;
  }
}

TEST(LoopNumber, ThePromptBoxAndItsField) {
  Harness h;
  h.backend.push_key(kF9);
  h.run_session();  // stops while the field waits
  EXPECT_EQ(h.ch(20, 5), 0xC9);
  EXPECT_EQ(h.ch(60, 10), 0xBC);
  EXPECT_EQ(h.attr(20, 5), 0x0E);
  EXPECT_EQ(h.text(21, 7, 37), std::string("   VPIŠI ŠTEVILKO VAJE  (od 1 do 201)"_cp));
  EXPECT_EQ(h.attr(36, 8), 0x0E);
  // The input field is six cells wide, columns 37 to 42. The cells at 36 and 43 keep the colour of
  // the box, which fixes both ends of the field.
  for (int col = 37; col <= 42; ++col) EXPECT_EQ(h.attr(col, 8), 0x70) << col;
  EXPECT_EQ(h.attr(43, 8), 0x0E);
  EXPECT_EQ(h.backend.presented_cursor_column(), 37);
  EXPECT_EQ(h.backend.presented_cursor_row(), 8);
}

TEST(LoopTab, TabWalksTheLessonGroupsOfTheCourse) {
  Harness h;  // the first course: groups start at 1, 50, 65 … 186, closing record 201
  // Tab goes to the start of the next group from a group's first exercise (1 to 50) as well as
  // from its last (64 to 65). From the closing record it wraps to exercise 1.
  struct Case {
    int from, to;
  } cases[] = {{1, 50}, {64, 65}, {200, 201}, {201, 1}};
  for (auto c : cases) {
    Harness g;
    g.e.position.exercise = c.from;
    g.backend.push_key(kTab);
    g.run_session();
    EXPECT_EQ(g.e.position.exercise, c.to) << "from " << c.from;
  }
}

TEST(LoopTab, TabIsAnOrdinaryKeyWithoutLessonGroups) {
  Harness h{programs::molvkor_profile()};
  h.use_exercises({{"ab", "cd", "ef"}});
  h.backend.push_key('a');
  h.backend.push_key(kTab);  // in the middle of the line: refused
  h.backend.push_key('b');
  h.backend.push_key(kTab);  // after the last character: submits
  h.run_session();
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.e.position.template_line, 2);
}

TEST(LoopHelp, EditingLinesFollowTheWorkMode) {
  struct Case {
    int mode;
    bool backspace_full, del_full;
  } cases[] = {{1, false, false}, {3, true, false}, {4, true, true}};
  for (auto c : cases) {
    Harness h;
    h.e.work_mode = session::WorkMode{c.mode};
    h.backend.push_keys({kF1, kEnter});
    h.run_session();
    auto& history = h.backend.history();
    // The page is read from the entry before the last, so at least two presented screens must
    // exist or the index below would run out of range.
    ASSERT_GE(history.size(), 2u);
    // The help page is the screen presented while it waited for ENTER.
    const auto& page = history[history.size() - 2];
    // Reads 24 cells from column 6, enough for the 21 characters of each beginning compared below.
    auto row = [&](int r) {
      std::string s;
      for (int col = 6; col < 30; ++col) s += static_cast<char>(page[(r - 1) * 80 + col - 1].ch);
      return s;
    };
    // find() == 0 asks whether the row begins with this text. Comparing that with the flag also
    // makes the test fail when the full description appears in a mode that does not allow the key.
    EXPECT_EQ(row(4).find("BS (BackSpace)..briše"_cp.c_str()) == 0, c.backspace_full) << c.mode;
    EXPECT_EQ(row(5).find("DEL (Delete)....briše"_cp.c_str()) == 0, c.del_full) << c.mode;
    EXPECT_EQ(row(22).substr(0, 8), "    TAB.");
  }
}

// Cuts as well as pads. The F11 help text has 58 characters, while the test reads 54 cells,
// columns 6 to 59, so the expected text has to lose its last four.
std::string padded_to(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST(LoopHelp, FileDrivenProgramsEndTheHelpOnRow21AndTellOfTheProgressPageBelow) {
  Harness h{programs::molvkor_profile()};
  h.use_exercises({{"ab", "cd", "ef"}});
  h.backend.push_keys({kF1, kEnter});
  h.run_session();
  const auto& page = h.backend.history()[h.backend.history().size() - 2];
  std::string row21, row22;
  for (int col = 6; col < 60; ++col) {
    // The indexes into the page count from 0, so 20 * 80 is the start of row 21 and col - 1 the
    // place in that row.
    row21 += static_cast<char>(page[20 * 80 + col - 1].ch);
    row22 += static_cast<char>(page[21 * 80 + col - 1].ch);
  }
  EXPECT_EQ(row21.substr(0, 54), "    F12.......pregled datoteke s statistiko A:\\molvKOR");
  EXPECT_EQ(
      row22,
      padded_to(std::string("    F11.......napredek in vaja za šibke tipke (tudi Alt+N)"_cp), 54));
  // MOLVKOR's own accent colour for the two headings, the window's for the rest.
  EXPECT_EQ(page[1 * 80 + 11].ch, ' ');
  EXPECT_EQ(page[1 * 80 + 12].ch, 'G');
  EXPECT_EQ(page[1 * 80 + 11].attr, 0x0B);
  EXPECT_EQ(page[10 * 80 + 28].attr, 0x0B);
  EXPECT_EQ(page[10 * 80 + 29].ch, 'P');
  EXPECT_EQ(page[12 * 80 + 9].attr, h.con.colours().window);
  EXPECT_EQ(page[23 * 80 + 12].ch, 0xDB);  // the prompt on row 24
  EXPECT_EQ(page[23 * 80 + 17].attr, h.con.colours().page);
}

}  // namespace
}  // namespace drux::test
