// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/keyboard_guide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "guide/guide_stages.h"
#include "platform/cp852_literal.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// Attributes hold the background in the high digit and the foreground in the low one. kWork also
// colours the caps already learned, kKey the home keys in use and kKeyNew the keys a lesson
// introduces.
constexpr std::uint8_t kWork = 0x1B;
constexpr std::uint8_t kKey = 0x70;
constexpr std::uint8_t kKeyNew = 0x3F;
constexpr std::uint8_t kFill = 0x0B;
constexpr std::uint8_t kLabel = 0x1F;
constexpr std::uint8_t kShadeChar = 0xB0;  // ░

// The keyboard as the learner sees it: key k of a row starts 6k columns
// right of the row's first key.
struct Row {
  // Code page 852 gives each letter one byte, so an index into this string is also the key's place
  // in the row, even for Š or Č.
  std::string_view keys;
  int first_left;
  int top;
};
// A cap is 5 cells wide and the step is 6, which leaves one blank column between caps. E, at index
// 2 of the upper row, starts at 4 + 12 = 16.
const Row kUpper{"QWERTZUIOPŠĐ"_cp, 4, 3};
const Row kHome{"ASDFGHJKLČĆŽ"_cp, 6, 7};
const Row kLower{"YXCVBNM,.-"_cp, 9, 11};
const std::string kHomeKeys = "ASDFJKLČ"_cp.c_str();

struct Key {
  char ch;
  int left;
  int top;
};
// Flattens the three rows into one list with computed positions. The tops are those of the full
// keyboard; the home row and digit lessons draw the home keys at another height, so their tests
// use the list's columns and give the row themselves.
std::vector<Key> keyboard() {
  std::vector<Key> keys;
  for (const Row* row : {&kUpper, &kHome, &kLower})
    for (std::size_t k = 0; k < row->keys.size(); ++k)
      keys.push_back({row->keys[k], row->first_left + 6 * static_cast<int>(k), row->top});
  return keys;
}

// The lesson each non-home key is introduced in.
int stage_of(char ch) {
  // Each key stands in one group, so the first match decides. The numbers are guide stages, not
  // exercise numbers.
  static constexpr std::pair<int, std::string_view> kLessons[] = {
      {5, "GH"},  {6, "RU"},  {7, "EI"},     {8, "VM"},       {9, "C,"},   {10, "OP"},
      {11, "BN"}, {12, "TZ"}, {13, ".Š"_cp}, {14, "-ĆŽĐ"_cp}, {15, "QWYX"}};
  for (const auto& [stage, keys] : kLessons)
    if (keys.find(ch) != std::string::npos) return stage;
  // A home key ends here with 0, which is below any reach stage and would count as learned.
  // Callers must therefore ask is_home first.
  return 0;
}
bool is_home(char ch) {
  return kHomeKeys.find(ch) != std::string::npos;
}

// Checks the 5 × 3 cap at (left, top): its frame, its character between two
// blanks (ch 0: a blank cap), and the one attribute of all its cells.
::testing::AssertionResult cap_at(const Harness& h, int left, int top, char ch,
                                  std::uint8_t attribute, bool double_frame) {
  // Double frames mark the home keys and single frames the others. The caller states which one it
  // expects, so a cap with the right letter in the wrong frame fails.
  const std::string top_line = double_frame ? "\xC9\xCD\xCD\xCD\xBB" : "\xDA\xC4\xC4\xC4\xBF";
  const std::string bottom_line = double_frame ? "\xC8\xCD\xCD\xCD\xBC" : "\xC0\xC4\xC4\xC4\xD9";
  const char v = double_frame ? '\xBA' : '\xB3';
  // The braces make a string of exactly five characters. A ch of 0 becomes a blank, since a NUL
  // would never match the blank cap on screen.
  const std::string middle = {v, ' ', ch == 0 ? ' ' : ch, ' ', v};
  if (h.text(left, top, 5) != top_line || h.text(left, top + 1, 5) != middle ||
      h.text(left, top + 2, 5) != bottom_line)
    return ::testing::AssertionFailure() << "cap at " << left << "," << top << " reads\n"
                                         << h.text(left, top, 5) << "\n"
                                         << h.text(left, top + 1, 5) << "\n"
                                         << h.text(left, top + 2, 5);
  // All 15 cells are checked, frame and blanks included, so a cap whose letter alone has the right
  // colour does not pass.
  for (int r = top; r < top + 3; ++r)
    for (int c = left; c < left + 5; ++c)
      if (h.attr(c, r) != attribute)
        return ::testing::AssertionFailure() << "cap at " << left << "," << top << ": cell " << c
                                             << "," << r << " has attribute " << int(h.attr(c, r));
  return ::testing::AssertionSuccess();
}

// Accepts the top left corner of either cap style, double or single. Tests look for it where a cap
// would start, to show that none was drawn there.
bool is_frame_corner(std::uint8_t ch) {
  return ch == 0xC9 || ch == 0xDA;
}

::testing::AssertionResult only_fill(const Harness& h) {
  // These bounds are the inside of the frame that runs from (1,2) to (80,14); the frame has
  // another character and is checked apart.
  for (int r = 3; r <= 13; ++r)
    for (int c = 2; c <= 79; ++c)
      if (h.ch(c, r) != kShadeChar || h.attr(c, r) != kFill)
        return ::testing::AssertionFailure() << "cell " << c << "," << r << " is not the fill";
  return ::testing::AssertionSuccess();
}

// Blinking cells of the keyboard area, as (column, row, code).
using Cells = std::vector<std::tuple<int, int, int>>;
// The scan goes row by row and then by column, so the result is ordered that way and expected
// lists must be too. It takes in the frame as well, so a stray blinking cell there is caught. The
// code is kept so that a wrong arrow differs from a right one in the same place.
Cells blinking_cells(const Harness& h) {
  Cells cells;
  for (int r = 2; r <= 14; ++r)
    for (int c = 1; c <= 80; ++c)
      if (h.attr(c, r) & 0x80) cells.emplace_back(c, r, h.ch(c, r));
  return cells;
}

// The keyboard area as the session leaves it before drawing a stage.
void draw_stage(Harness& h, int stage) {
  // The frame has to come first: it lays the fill that the stage is drawn over, and an empty stage
  // shows nothing else. Calling the stage directly lets a test try numbers that no exercise leads
  // to.
  h.con.draw_shaded_frame(1, 2, 80, 14, h.con.colours().work, false);
  guide::draw_guide_stage(h.con, stage);
}

// Puts exercise `number` (course-local, 1-based) on screen.
void present(Harness& h, int number) {
  // The move settles the position, wrapping where needed, before the screen is drawn from it.
  // Anything a test changes in the set, the work mode or the display has to be in place before
  // this call.
  content::move_to_exercise(h.e.set, h.e.position, number);
  session::show_exercise_screen(h.e);
}

void give_lines(Harness& h, int number, const std::array<std::string, 3>& lines) {
  // Exercise lines start at index 1, three to an exercise. Exercise 1 fills 1 to 3 and exercise 50
  // fills 148 to 150.
  for (int i = 0; i < 3; ++i)
    h.e.set.exercise_lines[static_cast<std::size_t>(3 * number - 2 + i)] = lines[i];
}

// --- The home row lessons ---------------------------------------------------

struct HomeRowCase {
  // A home key missing from keys_in_use is still expected on screen, but in the work colour.
  // PrintTo makes a failure name the stage.
  int stage;
  std::string keys_in_use;
  friend void PrintTo(const HomeRowCase& c, std::ostream* os) { *os << "stage " << c.stage; }
};

class HomeRowStage : public ::testing::TestWithParam<HomeRowCase> {};

TEST_P(HomeRowStage, ShowsTheHomeRowHighWithTheFingersInUseHighlighted) {
  Harness h;
  draw_stage(h, GetParam().stage);
  for (const Key& k : keyboard()) {
    // The list's tops serve here just to pick out the home row. These stages draw it at row 4, not
    // at row 7 as the full keyboard does.
    if (k.top != kHome.top) continue;
    SCOPED_TRACE(std::string(1, k.ch));
    if (is_home(k.ch)) {
      // Use changes the colour alone: a resting home key keeps its double frame and its letter.
      bool in_use = GetParam().keys_in_use.find(k.ch) != std::string::npos;
      EXPECT_TRUE(cap_at(h, k.left, 4, k.ch, in_use ? kKey : kWork, true));
    } else if (k.ch == 'G' || k.ch == 'H') {
      // G and H appear as blank caps that fill the space between the two hands; their letters come
      // with stage 5.
      EXPECT_TRUE(cap_at(h, k.left, 4, 0, kWork, false));
    } else {
      // Ć and Ž remain, and they have no cap at all in these stages.
      EXPECT_FALSE(is_frame_corner(h.ch(k.left, 4)));
    }
  }
  // Nothing of the full keyboard: no caps on the upper row's place.
  EXPECT_EQ(h.text(2, 3, 78), std::string(78, ' '));
  // The finger labels keep the caps' step of 6 columns, one column in from each cap's left edge. A
  // starts at 6 and its label at 7; J starts at 42 and its label at 43, after the 14 blanks under
  // G and H.
  EXPECT_EQ(h.text(7, 7, 58), "mez.  prs.  sre.  kaz.              kaz.  sre.  prs.  mez.");
  EXPECT_EQ(h.attr(7, 7), kLabel);
  EXPECT_EQ(h.attr(64, 7), kLabel);
  // The space bar is 43 cells wide, columns 17 to 59, on rows 10 to 12, with the thumb labels
  // right below it.
  EXPECT_EQ(h.text(17, 10, 43), "\xC9" + std::string(41, '\xCD') + "\xBB");
  EXPECT_EQ(h.text(17, 11, 43), "\xBA     P  R  E  S  L  E  D  N  I  C  A     \xBA");
  EXPECT_EQ(h.text(17, 12, 43), "\xC8" + std::string(41, '\xCD') + "\xBC");
  for (int c = 17; c <= 59; ++c) EXPECT_EQ(h.attr(c, 11), kKey) << c;
  EXPECT_EQ(h.text(26, 13, 25), "levi palec    desni palec");
  EXPECT_EQ(h.attr(26, 13), kLabel);
  EXPECT_TRUE(blinking_cells(h).empty());
}

INSTANTIATE_TEST_SUITE_P(Stages1To4, HomeRowStage,
                         ::testing::Values(HomeRowCase{1, "FJ"}, HomeRowCase{2, "AFJČ"_cp.c_str()},
                                           HomeRowCase{3, "ADFJKČ"_cp.c_str()},
                                           HomeRowCase{4, "ASDFJKLČ"_cp.c_str()}));

// --- The reach lessons ------------------------------------------------------

class ReachStage : public ::testing::TestWithParam<int> {};

// The branches depend on their order: home keys are sorted out first because stage_of gives 0 for
// them. After that a lower stage means learned, an equal one new, and a higher one not yet shown.
// At stage 6, G and H are plain, R and U highlighted, and E has no cap.
TEST_P(ReachStage, ShowsHomeKeysLearnedKeysAndTheNewOnes) {
  const int stage = GetParam();
  Harness h;
  draw_stage(h, stage);
  for (const Key& k : keyboard()) {
    SCOPED_TRACE(std::string(1, k.ch));
    if (is_home(k.ch))
      EXPECT_TRUE(cap_at(h, k.left, k.top, k.ch, kKey, true));
    else if (stage_of(k.ch) < stage)
      EXPECT_TRUE(cap_at(h, k.left, k.top, k.ch, kWork, false));
    else if (stage_of(k.ch) == stage)
      EXPECT_TRUE(cap_at(h, k.left, k.top, k.ch, kKeyNew, false));
    else
      EXPECT_FALSE(is_frame_corner(h.ch(k.left, k.top)));
  }
  // Comparing with a bool tests both sides: the labels must be there up to stage 7 and gone from
  // stage 8, whose arrows to V and M stand on the same row 10.
  const bool labels = stage <= 7;
  EXPECT_EQ(h.text(7, 10, 4) == "mez.", labels);
  if (labels) {
    EXPECT_EQ(h.attr(61, 10), kLabel);
  }
  // The space bar belongs to the home row lessons only.
  EXPECT_NE(h.ch(17, 10), 0xC9);
}

// Range leaves out its upper end, so the stages run from 5 to 15.
INSTANTIATE_TEST_SUITE_P(Stages5To15, ReachStage, ::testing::Range(5, 16));

// Expected arrows: single ones and bent runs (lead, n × body, tail).
struct Arrows {
  Cells cells;
  // Returning the object lets a case chain its arrows in one expression.
  Arrows& at(int c, int r, int code) {
    cells.emplace_back(c, r, code);
    return *this;
  }
  // The lead stands at c, the n bodies at c + 1 to c + n and the tail at c + n + 1, so a run takes
  // n + 2 cells. The path to B starts at 26 with n = 8: bodies at 27 to 34 and the tail at 35,
  // which is the middle of B's cap at 33 to 37.
  Arrows& run(int c, int r, int lead, int n, int body, int tail) {
    at(c, r, lead);
    for (int i = 1; i <= n; ++i) at(c + i, r, body);
    return at(c + n + 1, r, tail);
  }
};

// Code page 852 glyphs: arrows at 24 to 27, and below them the single-line corners and the
// vertical bar. The corners are named by their place in a box, so kTopLeft is ┌, which joins a
// line going right to one going down.
constexpr int kUp = 24, kDown = 25, kRight = 26, kLeft = 27;
constexpr int kTopLeft = 218, kBottomLeft = 192, kTopRight = 191, kBottomRight = 217,
              kVertical = 179;

struct ArrowCase {
  int stage;
  Arrows arrows;
  friend void PrintTo(const ArrowCase& c, std::ostream* os) { *os << "stage " << c.stage; }
};

class ReachArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ReachArrows, BlinkInTheGapsAndNowhereElse) {
  Harness h;
  draw_stage(h, GetParam().stage);
  Cells expected = GetParam().arrows.cells;
  // Cases list their arrows in reading order of the path, while the scan yields row, then column.
  // A plain tuple sort would put the column first and the lists would not match.
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
  });
  // Equality of the whole lists proves both halves of the test's name: no arrow is absent and no
  // other cell of the area blinks.
  EXPECT_EQ(blinking_cells(h), expected);
  for (const auto& [c, r, code] : expected) EXPECT_EQ(h.attr(c, r), kWork + 128);
}

// Straight arrows serve keys next to the finger's home key; bent runs go where the target lies
// further off. For T the run leaves above the middle of F at column 26, passes 27 to 29 and turns
// up at 30, the middle of T's cap at 28 to 32.
INSTANTIATE_TEST_SUITE_P(
    Stages5To15, ReachArrows,
    ::testing::Values(
        ArrowCase{5, Arrows{}.at(29, 8, kRight).at(41, 8, kLeft)},
        ArrowCase{6, Arrows{}.at(25, 6, kUp).at(43, 6, kUp)},
        ArrowCase{7, Arrows{}.at(19, 6, kUp).at(49, 6, kUp)},
        ArrowCase{8, Arrows{}.at(27, 10, kDown).at(45, 10, kDown)},
        ArrowCase{9, Arrows{}.at(21, 10, kDown).at(51, 10, kDown)},
        ArrowCase{10, Arrows{}.at(55, 6, kUp).at(61, 6, kUp)},
        ArrowCase{11, Arrows{}
                          .run(26, 10, kBottomLeft, 8, kRight, kTopRight)
                          .run(41, 10, kTopLeft, 2, kLeft, kBottomRight)},
        ArrowCase{12,
                  Arrows{}
                      .run(26, 6, kTopLeft, 3, kRight, kBottomRight)
                      .run(36, 6, kBottomLeft, 7, kLeft, kTopRight)},
        ArrowCase{13, Arrows{}.run(62, 6, kTopLeft, 3, kRight, kBottomRight).at(57, 10, kDown)},
        ArrowCase{14,
                  Arrows{}
                      .run(62, 6, kTopLeft, 9, kRight, kBottomRight)
                      .at(65, 8, kRight)
                      .at(71, 8, kTopLeft)
                      .at(65, 9, kTopRight)
                      .at(71, 9, kVertical)
                      .at(63, 10, kDown)
                      .run(65, 10, kBottomLeft, 5, kRight, kBottomRight)},
        ArrowCase{15, Arrows{}.at(7, 6, kUp).at(13, 6, kUp).at(9, 10, kDown).at(15, 10, kDown)}));

// --- The digit lessons and the empty stages ---------------------------------

TEST(DigitStages, DrawTheNumberRowPictureOverTheHomeKeys) {
  // Stage 21 adds the shifted characters. Its number caps hold the symbol on row 3 above the digit
  // on row 4, where stage 20 has the cap's top edge on row 3. The digits themselves do not move
  // between the stages.
  for (int stage : {20, 21}) {
    SCOPED_TRACE(stage);
    Harness h;
    draw_stage(h, stage);
    const std::string caps =
        stage == 20
            ? std::string(
                  " ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐"_cp)
            : std::string(
                  " │ ! │ │ \" │ │ # │ │ $ │ │ % │ │ & │ │ / │ │ ( │ │ ) │ │ = │ │ ? │ │ * │"_cp);
    EXPECT_EQ(h.text(2, 3, 72), caps);
    EXPECT_EQ(
        h.text(2, 4, 72),
        std::string(" │ 1 │ │ 2 │ │ 3 │ │ 4 │ │ 5 │ │ 6 │ │ 7 │ │ 8 │ │ 9 │ │ 0 │ │ ' │ │ + │"_cp));
    for (int c = 2; c <= 73; ++c) {
      // Gives columns 4, 10, 16 and so on to 70: twelve arrows, one for each number key. Unlike
      // those of the reach lessons they are steady, so the attribute has no blink bit.
      const bool arrow = c >= 4 && c <= 70 && (c - 4) % 6 == 0;
      EXPECT_EQ(h.ch(c, 6), arrow ? kUp : ' ') << c;
      EXPECT_EQ(h.attr(c, 6), kWork) << c;  // not blinking
    }
    // The punctuation caps grow downwards instead: stage 20 has the plain character on row 12 and
    // the bottom edge on row 13, while stage 21 has the shifted character on row 12 and moves the
    // plain one to row 13.
    EXPECT_EQ(
        h.text(2, 12, 72),
        std::string(
            stage == 20
                ? std::string_view(
                      "  │ < │                                           │ , │ │ . │ │ ─ │     "_cp)
                : std::string_view(
                      "  │ > │                                           │ ; │ │ : │ │ ──│     "_cp)));
    EXPECT_EQ(
        h.text(2, 13, 72),
        std::string(
            stage == 20
                ? std::string_view(
                      "  └───┘                                           └───┘ └───┘ └───┘     "_cp)
                : std::string_view(
                      "  │ < │                                           │ , │ │ . │ │ ─ │     "_cp)));
    // The home keys sit at row 8 here, one lower than on the full keyboard, and the other keys of
    // that row are left out.
    for (const Key& k : keyboard()) {
      if (k.top != kHome.top) continue;
      SCOPED_TRACE(std::string(1, k.ch));
      if (is_home(k.ch))
        EXPECT_TRUE(cap_at(h, k.left, 8, k.ch, kKey, true));
      else
        EXPECT_EQ(h.ch(k.left, 8), ' ');
    }
  }
}

TEST(EmptyStages, ShowOnlyTheFill) {
  // Takes in the gap between the reach and digit lessons, 16 to 19, and values outside the range
  // on both sides. Each must leave the fill as it was and not draw a neighbouring stage.
  for (int stage : {0, 16, 17, 18, 19, 22, -1, 255}) {
    SCOPED_TRACE(stage);
    Harness h;
    draw_stage(h, stage);
    EXPECT_TRUE(only_fill(h));
    EXPECT_EQ(h.ch(1, 2), 0xB1);  // the frame stays
    EXPECT_EQ(h.ch(80, 14), 0xB1);
  }
}

// --- Choosing the stage -----------------------------------------------------

struct StageChoice {
  // The number counts within its own course, so exercise 1 of the second course is a different
  // lesson from exercise 1 of the first.
  int number;
  int stage;
};

// The cases sit mostly on group edges, where an error of one would show: 49 still belongs to stage
// 4 and 50 starts stage 5. Number 201 is the closing record and has no picture, hence stage 0.
TEST(StageOfExercise, FollowsTheLessonGroupsOfBothCourses) {
  const std::vector<StageChoice> drux = {{1, 4},    {49, 4},   {50, 5},   {64, 5},   {65, 6},
                                         {85, 7},   {105, 8},  {125, 9},  {145, 10}, {164, 10},
                                         {165, 11}, {185, 11}, {186, 12}, {200, 12}, {201, 0}};
  const std::vector<StageChoice> drux2 = {{1, 12},  {6, 12},   {7, 13},   {31, 14}, {56, 15},
                                          {86, 20}, {105, 20}, {106, 21}, {136, 21}};
  for (auto [profile, cases] :
       {std::pair{&programs::drux_profile(), drux}, std::pair{&programs::drux2_profile(), drux2}}) {
    // One harness serves all cases of a course, so each move starts from the exercise before it
    // and not from a fresh position.
    Harness h(*profile);
    for (const auto& [number, stage] : cases) {
      present(h, number);
      // Makes sure the move did not wrap or stop elsewhere; otherwise the stage below could be
      // that of another exercise.
      EXPECT_EQ(h.e.position.exercise, number);
      EXPECT_EQ(guide::guide_stage_of_exercise(h.e.set, h.e.position.exercise,
                                               h.e.profile.group_guide_stages),
                stage)
          << "exercise " << number;
    }
  }
}

// This profile takes the stage from the set's own table, which is indexed by the exercise number
// itself. The different values at 3 and 4 would expose a lookup that is off by one.
TEST(StageOfExercise, ComesFromTheExerciseFileWithoutGroups) {
  Harness h(programs::molva_profile());
  h.e.set.guide_stage[3] = 17;
  h.e.set.guide_stage[4] = 9;

  present(h, 4);
  EXPECT_EQ(guide::guide_stage_of_exercise(h.e.set, h.e.position.exercise,
                                           h.e.profile.group_guide_stages),
            9);
  // Stage 9 introduces C, so it is highlighted, while V from stage 8 is already a learned key.
  // This shows that the number reaches the drawing and not just the lookup.
  EXPECT_TRUE(cap_at(h, 21, 11, 'C', kKeyNew, false));
  EXPECT_TRUE(cap_at(h, 27, 11, 'V', kWork, false));

  for (int number : {3, 1}) {  // stage 17, and a file that sets none
    present(h, number);
    EXPECT_TRUE(only_fill(h)) << "exercise " << number;
  }
}

// --- The whole presentation -------------------------------------------------

TEST(KeyboardGuide, FirstAndLastExerciseOfTheFirstGroupShowTheWholeHomeRow) {
  // The two ends of the first group share stage 4, so both show all eight home keys in use, at the
  // raised row 4.
  for (int number : {1, 49}) {
    Harness h;
    present(h, number);
    for (char k : kHomeKeys) {
      int left = kHome.first_left + 6 * static_cast<int>(kHome.keys.find(k));
      EXPECT_TRUE(cap_at(h, left, 4, k, kKey, true));
    }
    // Column 18 is the first cell inside the space bar, which the home row lessons alone draw.
    EXPECT_EQ(h.text(18, 11, 6), "     P");
  }
}

TEST(KeyboardGuide, FirstReachLessonHighlightsGAndHWithBlinkingArrows) {
  Harness h;
  present(h, 50);
  EXPECT_TRUE(cap_at(h, 30, 7, 'G', kKeyNew, false));
  EXPECT_TRUE(cap_at(h, 36, 7, 'H', kKeyNew, false));
  EXPECT_TRUE(cap_at(h, 24, 7, 'F', kKey, true));
  EXPECT_EQ(blinking_cells(h), (Cells{{29, 8, kRight}, {41, 8, kLeft}}));
}

TEST(KeyboardGuide, ClosingRecordShowsOnlyTheFillUnderItsLines) {
  Harness h;
  // The lines are given so that the test can tell an empty picture from an empty screen: the
  // keyboard is gone but the closing words still appear on rows 16 to 18.
  give_lines(h, 201, {"konec", "tecaja", "hvala"});
  present(h, 201);
  EXPECT_TRUE(only_fill(h));
  EXPECT_EQ(h.text(2, 16, 5), "konec");
  EXPECT_EQ(h.text(2, 18, 5), "hvala");
}

TEST(KeyboardGuide, SecondCourseStartsWithThePictureThatEndsTheFirst) {
  Harness first;
  // Exercise 186 of the first course and exercise 1 of the second both lead to stage 12, through
  // different group tables.
  present(first, 186);
  Harness second(programs::drux2_profile());
  present(second, 1);
  // Whole rows are compared first, since a failing row prints as readable text. Attributes follow
  // cell by cell and stop at the first difference.
  for (int r = 2; r <= 14; ++r) EXPECT_EQ(second.row(r), first.row(r)) << "row " << r;
  for (int r = 2; r <= 14; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(second.attr(c, r), first.attr(c, r)) << c << "," << r;
  // Two blank pictures would be equal as well; a highlighted T shows that the lesson was really
  // drawn.
  EXPECT_TRUE(cap_at(second, 28, 3, 'T', kKeyNew, false));
}

TEST(KeyboardGuide, DrawsTheTemplateWindowWithTheExerciseLines) {
  Harness h;
  give_lines(h, 2, {"asdf jklc", "fjfj", "dkdk"});
  present(h, 2);
  EXPECT_EQ(h.text(1, 15, 2), "\xDA\xC4");
  EXPECT_EQ(h.text(79, 19, 2), "\xC4\xD9");
  EXPECT_EQ(h.text(2, 16, 10), "asdf jklc ");
  EXPECT_EQ(h.ch(1, 17), 0xB3);  // row 16 carries the line mark
  EXPECT_EQ(h.text(2, 17, 4), "fjfj");
  EXPECT_EQ(h.text(2, 18, 4), "dkdk");
  EXPECT_EQ(h.attr(2, 17), kWork);
  EXPECT_EQ(h.ch(1, 2), 0xB1);
  EXPECT_EQ(h.ch(80, 14), 0xB1);
}

struct BannerCase {
  // Held as a plain number and turned into the enum in the test. Modes 5 to 7 share the large
  // letters and differ in the caption beneath.
  int work_mode;
  std::string caption;
  friend void PrintTo(const BannerCase& c, std::ostream* os) { *os << "work mode " << c.work_mode; }
};

class TestModeBanner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(TestModeBanner, ReplacesTheKeyboard) {
  Harness h;
  // The mode is set before the exercise is shown, because the screen picks banner or keyboard
  // while drawing. Exercise 50 would otherwise show the arrows of stage 5, which the blinking
  // check below would catch.
  h.e.work_mode = session::WorkMode{GetParam().work_mode};
  give_lines(h, 50, {"gh gh", "hg hg", "ghg"});
  present(h, 50);
  // Four rows of 27 cells that together draw the word TEST, on screen rows 6 to 9 from column 27.
  // The caption fills the same width on row 10.
  constexpr std::string_view letters[] = {
      "┌─────┐ ┌───┐ ┌───┐ ┌─────┐"_cp, "└─┐ ┌─┘ │ ─┬┘ │ ──┤ └─┐ ┌─┘"_cp,
      "  │ │   │ ─┴┐ ├── │   │ │  "_cp, "  └─┘   └───┘ └───┘   └─┘  "_cp};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(h.text(27, 6 + i, 27), letters[static_cast<std::size_t>(i)]);
  EXPECT_EQ(h.text(27, 10, 27), GetParam().caption);
  // Characters are sampled at both edges, but the attribute is checked in the whole interior:
  // letters, caption and fill share one colour.
  for (int r = 3; r <= 13; ++r) {
    EXPECT_EQ(h.ch(2, r), kShadeChar);
    EXPECT_EQ(h.ch(79, r), kShadeChar);
    for (int c = 2; c <= 79; ++c) ASSERT_EQ(h.attr(c, r), kFill) << c << "," << r;
  }
  EXPECT_EQ(h.text(2, 5, 78), std::string(78, '\xB0'));
  EXPECT_TRUE(blinking_cells(h).empty());
  // Mode 7 also hides the exercise lines. On the middle row 29 shaded cells fill columns 2 to 30
  // and the 17 cells of the notice take 31 to 47. The other two modes leave the lines readable.
  if (GetParam().work_mode == 7) {
    EXPECT_EQ(h.text(2, 16, 78), std::string(78, '\xB0'));
    EXPECT_EQ(h.text(2, 17, 29), std::string(29, '\xB0'));
    EXPECT_EQ(h.text(31, 17, 17), " DELO S PREDLOGO ");
    EXPECT_EQ(h.attr(31, 17), 0x70);
    EXPECT_EQ(h.text(2, 18, 78), std::string(78, '\xB0'));
  } else {
    EXPECT_EQ(h.text(2, 16, 5), "gh gh");
    EXPECT_EQ(h.text(2, 18, 3), "ghg");
  }
}

INSTANTIATE_TEST_SUITE_P(WorkModes5To7, TestModeBanner,
                         ::testing::Values(BannerCase{5, " L A H E K   ???   T E S T "},
                                           BannerCase{6, " P A Z I   N A   Z A M I K "},
                                           BannerCase{7, " N E O D V I S N O  delo!! "}));

TEST(KeyboardGuide, PaperTemplateShadesTheLinesAndKeepsTheKeyboard) {
  Harness h;
  // The same shading as in work mode 7, but reached through a display setting. The exercise lines
  // are hidden while the keyboard stays, as the cap of F at the end shows.
  h.e.display.paper_template = true;
  give_lines(h, 1, {"asdf", "jklc", "fj"});
  present(h, 1);
  for (int r = 16; r <= 18; ++r) {
    EXPECT_EQ(h.ch(2, r), kShadeChar);
    EXPECT_EQ(h.attr(2, r), kWork);
    EXPECT_EQ(h.ch(79, r), kShadeChar);
  }
  EXPECT_EQ(h.text(31, 17, 17), " DELO S PREDLOGO ");
  EXPECT_EQ(h.ch(80, 17), 0xB3);
  EXPECT_TRUE(cap_at(h, 24, 4, 'F', kKey, true));
}

TEST(KeyboardGuide, MonochromeDisplayUsesItsWorkColourForArrowsAndOutlines) {
  Harness h;
  h.backend.set_monochrome(true);
  // Initialised again after the switch so that the console takes up the monochrome colours; the
  // harness had already set it up before.
  h.con.display_init();
  present(h, 165);  // the lesson of B and N
  // 0xF8 is the monochrome work colour 0x78 with the blink bit. Columns 26 and 44 are the outer
  // ends of the two bent runs, to B and to N.
  EXPECT_EQ(h.attr(26, 10), 0xF8);
  EXPECT_EQ(h.attr(44, 10), 0xF8);
  // Of the three cap colours just the work colour changes: learned E takes 0x78, while home key A
  // and new key B keep the 0x70 and 0x3F of the colour screen.
  EXPECT_TRUE(cap_at(h, 16, 3, 'E', 0x78, false));
  EXPECT_TRUE(cap_at(h, 6, 7, 'A', 0x70, true));
  EXPECT_TRUE(cap_at(h, 33, 11, 'B', 0x3F, false));
  EXPECT_EQ(h.attr(1, 15), 0x78);
}

TEST(KeyboardGuide, StartsTheExerciseAndLeavesTheEditorAsItWas) {
  Harness h;
  give_lines(h, 50, {"fgf hjh", "gfg", "jhj"});
  // Window, attribute and cursor are set to values the drawing would disturb if it did not put
  // them back. The line counter starts at 3 so that its return to 1 is visible.
  h.con.set_window(1, 21, 80, 21);
  h.con.set_attribute(0x0F);
  h.con.goto_xy(5, 1);
  h.e.position.line_of_exercise = 3;
  h.backend.set_ticks(4321);

  present(h, 50);

  EXPECT_EQ(h.text(72, 1, 3), "050");
  EXPECT_EQ(h.attr(72, 1), 0x6F);
  EXPECT_EQ(h.e.position.exercise, 50);
  // The first of the exercise's three lines: 3 × 50 - 2 = 148.
  EXPECT_EQ(h.e.position.template_line, 148);
  EXPECT_EQ(h.e.position.line_of_exercise, 1);
  // The clock of the exercise starts at the tick current when it is shown, here the one set on the
  // backend.
  EXPECT_EQ(h.e.stats.exercise_start_tick, 4321);
  // Row 20 lies just above the editor's window and repeats the first line of the exercise.
  EXPECT_EQ(h.text(2, 20, 7), "fgf hjh");
  auto s = h.con.get_console_state();
  // The cursor must read back with the same 5 and 1 that were given to goto_xy, inside the same
  // one-row window.
  EXPECT_EQ((std::tuple<int, int, int, int>(s.left, s.top, s.right, s.bottom)),
            std::tuple(1, 21, 80, 21));
  EXPECT_EQ(s.attribute, 0x0F);
  EXPECT_EQ(s.cursor_column, 5);
  EXPECT_EQ(s.cursor_row, 1);
}

TEST(KeyboardGuide, WrapsPastTheLastExercise) {
  Harness h;
  present(h, 202);  // one past the closing record
  // The position itself wraps to 1, not just the number on screen, and the home row picture of the
  // first group is drawn.
  EXPECT_EQ(h.e.position.exercise, 1);
  EXPECT_EQ(h.text(72, 1, 3), "001");
  EXPECT_TRUE(cap_at(h, 24, 4, 'F', kKey, true));
}

}  // namespace
}  // namespace drux::test
