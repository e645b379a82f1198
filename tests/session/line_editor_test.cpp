// SPDX-License-Identifier: GPL-3.0-or-later
// The line editor's rules alone: a key on a line in a work mode, the line
// and the verdict out.
#include "session/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace drux::test {
namespace {

using namespace drux::keys;
using session::EditResponse;
using session::LineResponse;
using session::TypeResponse;
using session::WorkMode;

const session::WorkModeRules& rules(int mode) {
  return session::rules_of(WorkMode{mode});
}

// Every mode's answer to a right and a wrong character at the end of "ka"
// under the template "kaj": whether it is a stroke, an error, entered.
TEST(LineEditor, CharactersInEveryWorkMode) {
  struct Case {
    int mode;
    int key;
    TypeResponse response;
    bool stroke, error;
    const char* line_after;
  } cases[] = {
      {1, 'j', TypeResponse::entered, true, false, "kaj"},
      {1, 'x', TypeResponse::refused, true, true, "ka"},
      {2, 'x', TypeResponse::entered, true, false, "kax"},
      {3, 'x', TypeResponse::entered, true, false, "kax"},
      {4, 'x', TypeResponse::entered, true, false, "kax"},
      {5, 'j', TypeResponse::entered, true, false, "kaj"},
      {5, 'x', TypeResponse::refused, true, true, "ka"},
      {6, 'x', TypeResponse::entered, true, false, "kax"},
      {7, 'x', TypeResponse::entered, true, false, "kax"},
      // Control codes are refused everywhere, without a stroke.
      {1, 9, TypeResponse::refused, false, false, "ka"},
      {4, 31, TypeResponse::refused, false, false, "ka"},
      {7, 27, TypeResponse::refused, false, false, "ka"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.key));
    session::Editor ed{"ka", 2, true};
    const auto v = session::type_into_line(ed, rules(c.mode), "kaj", c.key);
    EXPECT_EQ(v.response, c.response);
    EXPECT_EQ(v.stroke, c.stroke);
    EXPECT_EQ(v.error, c.error);
    EXPECT_EQ(ed.typed_line, c.line_after);
  }
}

TEST(LineEditor, AKeyOnACompleteLineStandsForEnterExceptInIndependentWork) {
  for (int mode = 1; mode <= 6; ++mode) {
    session::Editor ed{"kaj", 3, true};
    const auto v = session::type_into_line(ed, rules(mode), "kaj", 'x');
    EXPECT_EQ(v.response, TypeResponse::submit) << mode;
    EXPECT_FALSE(v.stroke) << mode;  // ENTER's own stroke is counted by the line
  }
  // Independent work goes on to the full width of 77, then refuses.
  session::Editor ed{"kaj", 3, true};
  EXPECT_EQ(session::type_into_line(ed, rules(7), "kaj", 'x').response, TypeResponse::entered);
  ed.typed_line.assign(77, 'x');
  ed.cursor_index = 77;
  const auto v = session::type_into_line(ed, rules(7), "kaj", 'y');
  EXPECT_EQ(v.response, TypeResponse::refused);
  EXPECT_FALSE(v.stroke);
}

TEST(LineEditor, InsertingInTheMiddleMovesTheRestOn) {
  session::Editor ed{"kj", 1, true};
  EXPECT_EQ(session::type_into_line(ed, rules(4), "kaj", 'a').response, TypeResponse::entered);
  EXPECT_EQ(ed.typed_line, "kaj");
  EXPECT_EQ(ed.cursor_index, 2);
}

TEST(LineEditor, OverwritingStaysInsideTheTemplatesLength) {
  session::Editor ed{"kxj", 1, false};
  auto v = session::type_into_line(ed, rules(4), "kaj", 'a');
  EXPECT_EQ(v.response, TypeResponse::entered);
  EXPECT_EQ(ed.typed_line, "kaj");
  EXPECT_TRUE(v.judged);
  EXPECT_TRUE(v.hit);
  EXPECT_EQ(v.expected, 'a');
  ed.cursor_index = 3;  // at the template's end an overwrite submits
  EXPECT_EQ(session::type_into_line(ed, rules(4), "kaj", 'x').response, TypeResponse::submit);
}

// Every editing key in every mode: allowed keys are a stroke (the arrows
// only when the cursor moves), forbidden ones a warning and no stroke,
// and independent work ignores them all.
TEST(LineEditor, EditingKeysInEveryWorkMode) {
  struct Case {
    int key;
    int cursor;
    const char* line_after;
    int cursor_after;
    bool stroke;
  } keys_in_mode_4[] = {
      {kBackspace, 2, "kj", 1, true}, {kBackspace, 0, "kaj", 0, true}, {kDel, 1, "kj", 1, true},
      {kDel, 3, "kaj", 3, true},      {kCtrlY, 2, "", 0, true},        {kF5, 2, "", 0, true},
      {kHome, 2, "kaj", 0, true},     {kEnd, 1, "kaj", 3, true},       {kLeft, 1, "kaj", 0, true},
      {kLeft, 0, "kaj", 0, false},    {kRight, 2, "kaj", 3, true},     {kRight, 3, "kaj", 3, false},
      {kIns, 1, "kaj", 1, true},
  };
  for (const auto& c : keys_in_mode_4) {
    SCOPED_TRACE(c.key);
    for (int mode = 1; mode <= 7; ++mode) {
      session::Editor ed{"kaj", c.cursor, true};
      const auto v = session::edit_line(ed, rules(mode), c.key);
      const bool allowed = (rules(mode).edit_permissions & session::permission_of(c.key)) != 0;
      if (mode == 7) {
        EXPECT_EQ(v.response, EditResponse::ignored);
      } else if (!allowed) {
        EXPECT_EQ(v.response, EditResponse::forbidden) << mode;
      } else {
        EXPECT_EQ(v.response, EditResponse::done) << mode;
        EXPECT_EQ(v.stroke, c.stroke) << mode;
        EXPECT_EQ(ed.typed_line, c.line_after) << mode;
        EXPECT_EQ(ed.cursor_index, c.cursor_after) << mode;
        EXPECT_EQ(ed.insert_mode, c.key != kIns) << mode;
        continue;
      }
      EXPECT_FALSE(v.stroke) << mode;
      EXPECT_EQ(ed.typed_line, "kaj") << mode;
    }
  }
  EXPECT_EQ(session::permission_of('a'), 0);
  EXPECT_EQ(session::permission_of(kEnter), 0);
}

TEST(LineEditor, EnterInEveryWorkMode) {
  struct Case {
    int mode;
    const char* typed;
    LineResponse response;
    int errors;
    bool moves_on;
  };
  // One row a case, its note beside it: the formatter once folded a row
  // into the note above it.
  // clang-format off
  const Case cases[] = {
      {1, "kaj",  LineResponse::accepted,  0, true},
      {1, "ka",   LineResponse::too_short, 0, false},
      {2, "kxx",  LineResponse::marked,    2, false},
      {2, "kajx", LineResponse::marked,    1, false},  // one column past the template
      {3, "kxx",  LineResponse::mismatch,  0, false},
      {4, "kajx", LineResponse::mismatch,  0, false},
      {6, "kxx",  LineResponse::marked,    2, true},
      {6, "aj ",  LineResponse::marked,    3, true},   // a shifted line: every column
      {6, "kaj",  LineResponse::accepted,  0, true},
      {7, "",     LineResponse::product,   0, false},
      {7, "kaj",  LineResponse::accepted,  0, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.typed);
    const session::Editor ed{c.typed, 0, true};
    const auto v = session::judge_line(ed, rules(c.mode), "kaj");
    EXPECT_EQ(v.response, c.response);
    EXPECT_EQ(v.errors, c.errors);
    EXPECT_EQ(v.moves_on, c.moves_on);
    EXPECT_EQ(v.counts_stroke, c.response != LineResponse::too_short);
  }
}

}  // namespace
}  // namespace drux::test
