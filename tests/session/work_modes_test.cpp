// SPDX-License-Identifier: GPL-3.0-or-later
// Changing the work mode with F7.
#include "session/work_modes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using namespace drux::keys;

// Drives the F7 dialog with scripted keys and checks what a change of work mode does to the
// exercise, the permitted editing keys and the statistics. An accepted digit restarts the exercise
// and clears the totals, after a save question once two exercises are completed; Esc, the current
// digit or an invalid one leaves everything as it was. The fixture starts in exercise 2, so a
// restart in place can be told from a jump back to the first. f7() queues a whole dialog, and
// nothing happens until run_session() reads the keys.
struct WorkModeTest : ::testing::Test {
  Harness h{programs::molva_profile()};
  void SetUp() override {
    h.use_exercises({{"aaaa", "bbbb", "cccc"}, {"dddd", "eeee", "ffff"}});
    h.e.position.exercise = 2;  // the second exercise
  }
  void f7(std::string_view typed, int end = kEnter) {
    h.backend.push_key(kF7);
    h.backend.push_text(typed);
    h.backend.push_key(end);
  }
};

TEST_F(WorkModeTest, ANewModeRestartsTheExerciseAndAllowsItsKeys) {
  h.backend.push_text("dd");
  f7("4");
  // The "dd" typed before the change is gone, so this begins a new line. Backspace takes the wrong
  // 'x' away again, and Del after End finds nothing to remove, which leaves "d". Mode 4 permits
  // all these keys, so no refusal may appear.
  h.backend.push_text("dx");
  h.backend.push_keys({kBackspace, kLeft, kHome, kEnd, kDel, kIns, kIns});
  h.run_session();
  EXPECT_EQ(h.e.work_mode, session::WorkMode::edit);
  EXPECT_EQ(h.e.rules().edit_permissions, session::kAllEditing);
  EXPECT_EQ(h.text(79, 1, 1), "4");
  EXPECT_EQ(h.e.position.exercise, 2);
  EXPECT_EQ(h.e.ed.typed_line, "d");
  EXPECT_FALSE(h.ever_shown("TIPKA TRENUTNO NI DOVOLJENA!"));
  EXPECT_TRUE(h.ever_shown(std::string("   NAČINI DELA V PROGRAMU MOLV "_cp)));
}

TEST_F(WorkModeTest, TheDialogAsksForOneDigitAt60And23) {
  h.backend.push_key(kF7);
  h.run_session();  // stops while the field waits
  EXPECT_EQ(h.text(25, 1, 31), std::string("   NAČINI DELA V PROGRAMU MOLV "_cp));
  EXPECT_EQ(h.attr(25, 1), 0x70);
  EXPECT_EQ(h.ch(1, 1), 0xC9);
  EXPECT_EQ(h.ch(80, 19), 0xBC);
  EXPECT_EQ(h.text(4, 3, 13), " 1 Ignoriraj.");
  EXPECT_EQ(h.attr(4, 3), 0x0B);
  EXPECT_EQ(h.text(4, 12, 74), " " + std::string(72, '-') + " ");
  EXPECT_EQ(h.text(4, 17, 12), " 7 Neodvisno");
  EXPECT_EQ(h.attr(1, 20), 0x70);
  EXPECT_EQ(h.attr(1, 25), 0x70);
  EXPECT_EQ(h.ch(3, 21), 0xDA);
  EXPECT_EQ(h.attr(3, 21), 0x0E);
  // These 56 characters fill columns 4 to 59, so the field begins right after them at column 60.
  EXPECT_EQ(h.text(4, 23, 56),
            std::string("          NAČIN DELA JE NAČIN ŠTEVILKA  1, NOV NAČIN=   "_cp));
  // The field is four cells wide although a single digit is expected; column 64 has the colour of
  // the box again.
  for (int col = 60; col <= 63; ++col) EXPECT_EQ(h.attr(col, 23), 0x70) << col;
  EXPECT_EQ(h.attr(64, 23), 0x0E);
  EXPECT_EQ(h.backend.presented_cursor_column(), 60);
  EXPECT_EQ(h.backend.presented_cursor_row(), 23);
}

TEST_F(WorkModeTest, EscTheSameDigitAndBadDigitsChangeNothing) {
  // The session is in mode 1, so typing 1 or pressing Esc changes nothing and stays silent. 0, 8,
  // 9 and an empty field lie outside 1 to 7 and beep once.
  struct Case {
    std::string typed;
    int end;
    int beeps;
  } cases[] = {{"", kEsc, 0},    {"1", kEnter, 0}, {"0", kEnter, 1},
               {"8", kEnter, 1}, {"9", kEnter, 1}, {"", kEnter, 1}};
  for (const auto& c : cases) {
    Harness g{programs::molva_profile()};
    g.use_exercises({{"aaaa", "bbbb", "cccc"}});
    g.backend.push_text("aa");
    g.backend.push_key(kF7);
    g.backend.push_text(c.typed);
    g.backend.push_key(c.end);
    g.run_session();
    EXPECT_EQ(g.e.work_mode, session::WorkMode::ignore) << c.typed;
    // The two strokes typed before F7 are still in the line, which shows that the exercise was not
    // restarted.
    EXPECT_EQ(g.e.ed.typed_line, "aa") << c.typed;
    EXPECT_EQ(g.backend.beeps(), c.beeps) << c.typed;
  }
}

TEST_F(WorkModeTest, TheSaveQuestionComesFromTwoCompletedExercises) {
  for (int done : {1, 2}) {
    Harness g{programs::molva_profile()};
    g.use_exercises({{"aaaa", "bbbb", "cccc"}});
    g.e.stats.exercises_done = done;
    g.backend.push_key(kF7);
    g.backend.push_text("3");
    g.backend.push_key(kEnter);
    // Answers the save question when two exercises are done. With one there is no question and the
    // key goes to the restarted exercise.
    g.backend.push_key('n');
    g.run_session();
    EXPECT_EQ(g.ever_shown(" TRENUTNA STATISTIKA BO POBRISANA!"), done == 2) << done;
    EXPECT_EQ(g.e.work_mode, session::WorkMode::erase);
    // The totals are cleared in both rounds, whether or not the question was asked.
    EXPECT_EQ(g.e.stats.exercises_done, 0);
  }
}

TEST_F(WorkModeTest, SavingOnAChangeRecordsTheOldModeAndKeepsTheNewOne) {
  auto folder = temp_folder("mode-save");
  // Maps drive A to a temporary folder, so the statistics file can be read back from there.
  h.e.drives.roots['A'] = folder;
  h.e.stats.exercises_done = 2;
  f7("4");
  h.backend.push_key('s');
  h.run_session();
  std::ifstream in(folder / "MOLVASTA.TXT", std::ios::binary);
  std::string first;
  std::getline(in, first);
  // The file has to name mode 1, the mode in which the exercises were done, so it must be written
  // before mode 4 takes effect.
  EXPECT_EQ(first.substr(59, 17), std::string(" NAČIN DELA  (1) "_cp));
  EXPECT_EQ(h.e.work_mode, session::WorkMode::edit);
  EXPECT_EQ(h.e.rules().edit_permissions, session::kAllEditing);
  EXPECT_EQ(h.text(79, 1, 1), "4");
  EXPECT_EQ(h.e.stats.exercises_done, 0);
  // Only the editor frame is left on the stack.
  EXPECT_EQ(h.con.stack().used(), console::ScreenStack::entry_size(1, 21, 80, 23));
  std::filesystem::remove_all(folder);
}

TEST_F(WorkModeTest, ModeSevenAsksForTheProductFileAndIsFinal) {
  auto folder = temp_folder("mode7");
  h.e.drives.roots['A'] = folder;
  // The digit is followed by a prompt for the product file, which takes the name queued next. The
  // F7 after that is refused with a warning, because mode 7 cannot be left again.
  f7("7");
  h.backend.push_text("A:\\IZDELEK.TXT");
  h.backend.push_key(kEnter);
  h.backend.push_key(kF7);
  h.backend.push_key(kEnter);  // closes the refusal
  h.run_session();
  EXPECT_EQ(h.e.work_mode, session::WorkMode::independent);
  EXPECT_TRUE(h.ever_shown("Vnesi ime datoteke za shranjevanje izdelka!"));
  EXPECT_TRUE(h.ever_shown("TIPKA TRENUTNO NI DOVOLJENA!"));
}

TEST(WorkModeTable, EditingKeysOfEachMode) {
  // Mode 3 has the single bit 1 and mode 4 has 31, all five bits, the value kAllEditing stands
  // for. The other modes permit no editing keys.
  const int expected[] = {0, 0, 1, 31, 0, 0, 0};
  for (int mode = 1; mode <= 7; ++mode)
    EXPECT_EQ(session::rules_of(session::WorkMode{mode}).edit_permissions, expected[mode - 1])
        << mode;
}

}  // namespace
}  // namespace drux::test
