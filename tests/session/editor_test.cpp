// SPDX-License-Identifier: GPL-3.0-or-later
// Typing and judging in the work modes, driven through the session loop.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/work_modes.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using namespace drux::keys;

// Each test queues its keys first and then calls run_session(), which plays them through the loop;
// the checks read the state left when the keys are used up.
struct EditorTest : ::testing::Test {
  Harness h{programs::molva_profile()};
  void SetUp() override { h.use_exercises({{"kaj je", "abc", "dan"}, {"ena", "dve", "tri"}}); }
  // A test that does not call this runs under mode 1, as the first two tests and the last one do.
  void mode(int m) { h.e.work_mode = session::WorkMode{m}; }
};

// The refused x is still a stroke: six characters entered, one refused and the submitting z make
// 8. The z is used up by the submission, so the next line starts empty.
TEST_F(EditorTest, ModeOneRefusesAWrongKeyAndSubmitsOnTheKeyAfterTheLine) {
  h.backend.push_text("kax");
  h.backend.push_text("j je");
  h.backend.push_key('z');  // typed on the complete line: stands for ENTER
  h.run_session();
  EXPECT_EQ(h.e.stats.exercise_errors, 1);
  EXPECT_EQ(h.e.stats.exercise_strokes, 8);  // 7 characters and the submitting key
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.text(1, 24, 22), " *** OK - PRAVILNO ***");
  EXPECT_EQ(h.e.ed.typed_line.size(), 0u);
  EXPECT_EQ(h.e.position.template_line, 2);
  EXPECT_EQ(h.text(2, 20, 3), "abc");  // the auxiliary line moved on
}

// A line shorter than its template is not judged: ENTER adds no stroke to the two letters, and the
// line stays open for more typing.
TEST_F(EditorTest, EnterOnAShortLineOnlyBeeps) {
  h.backend.push_text("ka");
  h.backend.push_key(kEnter);
  h.run_session();
  EXPECT_EQ(h.e.stats.exercise_strokes, 2);
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.e.ed.typed_line, "ka");
}

// The first line matches and adds no errors; "acb" against "abc" differs in its second and third
// characters, which gives the 2.
TEST_F(EditorTest, ModeSixMarksDifferingColumnsAndMovesOn) {
  mode(6);
  h.backend.push_text("kaj je");
  h.backend.push_key(kEnter);
  h.backend.push_text("acb");
  h.backend.push_key(kEnter);
  h.run_session();
  EXPECT_EQ(h.e.stats.exercise_errors, 2);
  // The template above the typed line, the wrong columns in 0x70.
  EXPECT_EQ(h.text(1, 24, 4), " abc");
  EXPECT_EQ(h.text(1, 25, 4), " acb");
  // Screen column 1 is a blank margin, so character n of the line stands in column n + 1: the
  // wrong c and b are in columns 3 and 4.
  EXPECT_EQ(h.attr(2, 25), 0x0F);
  EXPECT_EQ(h.attr(3, 25), 0x70);
  EXPECT_EQ(h.attr(4, 25), 0x70);
  EXPECT_EQ(h.attr(5, 25), 0x0F);
  EXPECT_EQ(h.e.position.template_line, 3);
}

// Columns are compared by position with no realignment, so "aj je " against "kaj je" differs in
// all six.
TEST_F(EditorTest, ModeSixCountsEveryShiftedColumn) {
  mode(6);
  h.backend.push_text("aj je ");  // the first character left out, a blank added
  h.backend.push_key(kEnter);
  h.run_session();
  EXPECT_EQ(h.e.stats.exercise_errors, 6);
}

// The wrong last letter is counted, but the learner gets an empty line under the same template to
// type again.
TEST_F(EditorTest, ModeTwoKeepsTheSameTemplateLine) {
  mode(2);
  h.backend.push_text("kaj ja");
  h.backend.push_key(kEnter);
  h.run_session();
  EXPECT_EQ(h.e.stats.exercise_errors, 1);
  EXPECT_EQ(h.e.position.template_line, 1);
  EXPECT_EQ(h.e.ed.typed_line.size(), 0u);
}

TEST_F(EditorTest, ModeThreeAsksForACorrectionThatBackspaceMakes) {
  mode(3);
  h.backend.push_text("kaj ja");
  h.backend.push_key(kEnter);
  // The warning takes this ENTER, so the backspace after it reaches the line, which is still "kaj
  // ja". A mismatch in this mode adds nothing to the errors.
  h.backend.push_key(kEnter);  // closes the warning
  h.backend.push_key(kBackspace);
  h.backend.push_key('e');
  h.backend.push_key(kEnter);
  h.run_session();
  EXPECT_TRUE(h.ever_shown("NAPAKA, VRSTICI SE NE UJEMATA!"));
  EXPECT_EQ(h.e.stats.exercise_errors, 0);
  EXPECT_EQ(h.e.position.template_line, 2);
}

TEST_F(EditorTest, RefusedEditingKeysWarnAndCountNothing) {
  mode(3);
  // Backspace is not in the list because this mode allows it.
  for (int key : {kDel, kLeft, kRight, kHome, kEnd, kIns, kCtrlY, kF5}) {
    h.backend.push_key(key);
    h.backend.push_key(kEnter);  // closes the warning
  }
  h.run_session();
  EXPECT_TRUE(h.ever_shown("TIPKA TRENUTNO NI DOVOLJENA!"));
  EXPECT_EQ(h.e.stats.exercise_strokes, 0);
}

TEST_F(EditorTest, ModeFourInsertsOverwritesAndSubmitsAFullLine) {
  mode(4);
  h.backend.push_text("kaj jx");
  // From index 6 the cursor goes back to 4. The q is not entered and the cursor stays, so one step
  // right puts it on the x at index 5.
  h.backend.push_keys({kLeft, kLeft});
  h.backend.push_key('q');  // inserting on a complete line submits it: a mismatch
  h.backend.push_key(kEnter);
  h.backend.push_key(kIns);
  h.backend.push_keys({kRight});
  h.backend.push_key('e');  // overwrites the x
  h.run_session();
  EXPECT_TRUE(h.ever_shown("NAPAKA, VRSTICI SE NE UJEMATA!"));
  EXPECT_EQ(h.e.ed.typed_line, "kaj je");
  EXPECT_EQ(h.e.ed.insert_mode, 0);
  EXPECT_EQ(h.text(69, 23, 11), "Prekrivanje");
}

TEST_F(EditorTest, InsTwiceShowsTheLongCaption) {
  mode(4);
  h.backend.push_keys({kIns, kIns});
  h.run_session();
  // Three ═ signs pad the caption to 11 columns, the width of "Prekrivanje", so nothing of that
  // longer word remains.
  EXPECT_EQ(h.text(69, 23, 11), std::string("═══Vrivanje"_cp));
}

// Backspace and DEL are strokes even with nothing to delete; an arrow is one only when the cursor
// moves. That makes 2 of the three keys.
TEST_F(EditorTest, BackspaceAtColumnOneCountsButTheLeftArrowDoesNot) {
  mode(4);
  h.backend.push_keys({kBackspace, kLeft, kDel});
  h.run_session();
  EXPECT_EQ(h.e.stats.exercise_strokes, 2);
}

// The line holds 77 characters. The 78th key beeps without being a stroke, and the keys after it
// change neither the line nor the count.
TEST_F(EditorTest, ModeSevenRefusesThe78thCharacterAndIgnoresEditingKeys) {
  h.e.work_mode = session::WorkMode::independent;
  for (int i = 0; i < 78; ++i) h.backend.push_key('x');
  h.backend.push_keys({kBackspace, kLeft, kHome, kIns, kF2, kF3});
  h.run_session();
  EXPECT_EQ(h.e.ed.typed_line.size(), 77u);
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.e.stats.exercise_strokes, 77);
  EXPECT_FALSE(h.ever_shown("TIPKA TRENUTNO NI DOVOLJENA!"));
}

TEST_F(EditorTest, ModeSevenRecordsEachLineOnRow24AndInTheProductFile) {
  h.e.work_mode = session::WorkMode::independent;
  std::FILE* product = std::tmpfile();
  h.e.product.file = product;
  h.backend.push_text("abc\r");
  h.backend.push_key(kEnter);  // an empty line is recorded as blanks
  h.backend.push_text("de\r");
  h.run_session();
  EXPECT_EQ(h.text(1, 24, 80), " de" + std::string(77, ' '));
  EXPECT_EQ(h.text(1, 25, 80), std::string(80, ' '));
  EXPECT_EQ(h.e.ed.typed_line.size(), 0u);
  EXPECT_EQ(h.e.position.template_line, 1);  // the template does not move
  EXPECT_EQ(h.e.stats.exercise_errors, 0);
  // The stream was just written, and C requires repositioning before it may be read.
  std::rewind(product);
  std::string all(1024, '\0');
  all.resize(std::fread(all.data(), 1, all.size(), product));
  // Each record is padded to 77 characters before its CR LF, so "abc" takes 74 blanks and "de" 75.
  EXPECT_EQ(all, "abc" + std::string(74, ' ') + "\r\n" + std::string(77, ' ') + "\r\n" + "de" +
                     std::string(75, ' ') + "\r\n");
  // Cleared before the close so that the engine keeps no pointer to a closed stream.
  h.e.product.file = nullptr;
  std::fclose(product);
}

// The template is four characters long with its blanks, so the first ENTER after "ab" only beeps;
// the line is accepted once both blanks are typed.
TEST_F(EditorTest, TrailingBlanksOfTheTemplateMustBeTyped) {
  h.use_exercises({{"ab  ", "c", "d"}});
  h.backend.push_text("ab");
  h.backend.push_key(kEnter);
  h.backend.push_text("  ");
  h.backend.push_key(kEnter);
  h.run_session();
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.e.position.template_line, 2);
}

}  // namespace
}  // namespace drux::test
