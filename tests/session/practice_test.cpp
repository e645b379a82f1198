// SPDX-License-Identifier: GPL-3.0-or-later
// A practice exercise through the session: asked for on the progress page,
// numbered 000, counted like any exercise, and left back to the exercise it
// stood in for.
#include "session/practice.h"

#include <gtest/gtest.h>

#include <string>

#include "content/practice_text.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using namespace drux::keys;

struct Practice : ::testing::Test {
  Harness h{programs::drux_profile()};
  // Exercise 1 of the course with a wrong key before each of its first ten
  // f and ten j, then ENTER on the statistics page: exercise 2 is on screen.
  void SetUp() override {
    for (int l = 1; l <= 3; ++l) {
      int fs = 0, js = 0;
      for (char c : h.e.set.line(l)) {
        if (l == 1 && c == 'f' && fs++ < 10) h.backend.push_key('d');
        if (l == 1 && c == 'j' && js++ < 10) h.backend.push_key('k');
        h.backend.push_key(static_cast<unsigned char>(c));
      }
      h.backend.push_key(kEnter);
    }
    h.backend.push_key(kEnter);
    h.run_session();
    ASSERT_EQ(h.text(72, 1, 3), "002");
    exercise2 = {h.e.set.line(4), h.e.set.line(5), h.e.set.line(6)};
  }
  std::array<std::string, 3> exercise2;
  std::string template_row(int r) const { return h.text(2, 15 + r, 76); }
  void type_template() {
    for (int l = 4; l <= 6; ++l) {
      h.backend.push_text(h.e.set.line(l));
      h.backend.push_key(kEnter);
    }
  }
};

TEST_F(Practice, EnterOnTheProgressPageDrillsTheMissedKeysAsExercise000) {
  h.backend.push_keys({kF11, kEnter});
  h.resume_session();
  EXPECT_EQ(h.text(72, 1, 3), "000");
  for (int l = 4; l <= 6; ++l) {
    const std::string& line = h.e.set.line(l);
    SCOPED_TRACE(line);
    EXPECT_GE(line.size(), 55u);
    EXPECT_LE(line.size(), 76u);
    EXPECT_GE(content::weak_share(line, "fj"), 0.4);
    EXPECT_EQ(template_row(l - 3).substr(0, line.size()), line);
  }
  // Completed, it is a row 000 of the table; ENTER leads back to exercise 2.
  type_template();
  h.backend.push_key(kEnter);  // on the statistics page
  h.resume_session();
  EXPECT_TRUE(
      h.ever_shown("\xBA"
                   "000\xB3"));  // ║000│
  EXPECT_EQ(h.e.stats.records.exercise_number[2], content::kPracticeNumber);
  EXPECT_EQ(h.text(72, 1, 3), "002");
  EXPECT_EQ(h.e.set.line(4), exercise2[0]);
  EXPECT_FALSE(h.e.position.practising);
}

TEST_F(Practice, EachRequestGivesNewLinesAndTheMoveKeysLeadBack) {
  h.backend.push_keys({kF11, kEnter});
  h.resume_session();
  const std::string first = h.e.set.line(4);
  h.backend.advance_ms(137);
  h.backend.push_keys({kF11, kEnter});
  h.resume_session();
  EXPECT_NE(h.e.set.line(4), first);
  for (int key : {kF10, kF4, kTab}) {
    SCOPED_TRACE(key);
    h.backend.push_keys({kF11, kEnter});
    h.resume_session();
    ASSERT_TRUE(h.e.position.practising);
    h.backend.push_key(key);
    h.resume_session();
    EXPECT_FALSE(h.e.position.practising);
    EXPECT_EQ(h.text(72, 1, 3), "002");
    EXPECT_EQ(h.e.set.line(4), exercise2[0]);
  }
}

TEST_F(Practice, MidExerciseThePageSaysThePracticeComesAfterAndEnterDoesNothing) {
  h.backend.push_text("fjfj ");         // five strokes of exercise 2
  h.backend.push_keys({kF11, kEnter});  // ENTER closes the page, nothing more
  h.resume_session();
  EXPECT_FALSE(h.e.position.practising);
  EXPECT_TRUE(h.ever_shown("Vajo za šibke tipke začneš po končani vaji."_cp));
  EXPECT_FALSE(h.ever_shown("ENTER=vaja"));
  EXPECT_FALSE(
      h.ever_shown(" SEDAJ PREHOD/RESET NI VE\xAC DOVOLJEN - PREJ KON\xAC"
                   "AJ TO VAJO!"));
  EXPECT_EQ(h.e.ed.typed_line, "fjfj ");
}

TEST(PracticeWithoutRecord, EnterOnThePageDoesNothing) {
  Harness h{programs::drux_profile()};
  h.backend.push_keys({kF11, kEnter});
  h.run_session();
  EXPECT_FALSE(h.e.position.practising);
  EXPECT_EQ(h.text(72, 1, 3), "001");
  EXPECT_TRUE(h.e.ed.typed_line.empty());  // ENTER was the page's, not the line's
  EXPECT_EQ(h.e.stats.exercise_strokes, 0);
}

}  // namespace
}  // namespace drux::test
