// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the exercise to show: lesson groups, where TAB leads, wrapping,
// the numbers a learner sees and types against the numbers kept inside.
#include "content/exercise_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/harness.h"

namespace drux::content {
namespace {

// The lesson groups of the two courses and their start numbers, as the
// courses are laid out.
const std::vector<int> kCourse1Groups = {49, 15, 20, 20, 20, 20, 20, 21, 15};
const std::vector<int> kCourse1Starts = {1, 50, 65, 85, 105, 125, 145, 165, 186, 201};
const std::vector<int> kCourse2Groups = {6, 24, 25, 30, 20, 31};
const std::vector<int> kCourse2Starts = {1, 7, 31, 56, 86, 106, 137};

// A set of `count` exercises whose lines name their exercise ("3.2" is the
// second line of exercise 3), with one block more than `count` when
// `carried` (a closing record after the course).
ExerciseSet numbered_set(int count, int base, std::vector<int> groups, bool carried = false) {
  std::vector<std::array<std::string, 3>> blocks;
  for (int n = 1; n <= count + (carried ? 1 : 0); ++n)
    blocks.push_back(
        {std::to_string(n) + ".1", std::to_string(n) + ".2", std::to_string(n) + ".3"});
  auto set = course_set(blocks, count, base, std::move(groups));
  build_group_starts(set);
  return set;
}

ExerciseSet course1() {
  return numbered_set(201, 0, kCourse1Groups);
}
ExerciseSet course2() {
  return numbered_set(136, 200, kCourse2Groups, true);
}
ExerciseSet file_set() {
  return numbered_set(kFileExercises, 0, {});
}

TEST(ExerciseSet, GroupStartsOfTheCoursesAsTheProgramsBuildThem) {
  EXPECT_EQ(course1().group_start, kCourse1Starts);
  EXPECT_EQ(course2().group_start, kCourse2Starts);
  EXPECT_EQ(programs::drux_profile().make_exercises().group_start, kCourse1Starts);
  EXPECT_EQ(programs::drux2_profile().make_exercises().group_start, kCourse2Starts);
  EXPECT_FALSE(file_set().has_groups());
  EXPECT_FALSE(programs::molva_profile().make_exercises().has_groups());
}

TEST(ExerciseSet, GroupOfAnExerciseAndWhereTabLeads) {
  const auto drux = course1();
  const auto drux2 = course2();
  const auto files = file_set();
  const struct {
    const ExerciseSet& set;
    int number;  // course-local
    int group;   // 0: none
    int tab_to;  // course-local
  } cases[] = {
      {drux, 0, 0, 50},
      {drux, 1, 1, 50},
      {drux, 49, 1, 50},
      {drux, 50, 2, 65},
      {drux, 64, 2, 65},
      {drux, 65, 3, 85},
      {drux, 185, 8, 186},
      {drux, 186, 9, 201},
      {drux, 200, 9, 201},
      {drux, 201, 0, 1},  // the closing record: in no group, and back to the
                          // start
      {drux2, 1, 1, 7},
      {drux2, 6, 1, 7},
      {drux2, 7, 2, 31},
      {drux2, 105, 5, 106},
      {drux2, 106, 6, 137},
      {drux2, 110, 6, 137},
      {drux2, 136, 6, 137},
      {drux2, 137, 0, 1},
      {files, 1, 0, 1},
      {files, 50, 0, 1},
      {files, 100, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("base " + std::to_string(c.set.exercise_number_base) + ", count " +
                 std::to_string(c.set.exercise_count) + ", exercise " + std::to_string(c.number));
    EXPECT_EQ(group_of_exercise(c.set, c.number), c.group);
    EXPECT_EQ(next_group_start(c.set, c.number), c.tab_to);
  }
}

TEST(ExerciseSet, MovingToAnExerciseWrapsPastTheLastToTheFirst) {
  const struct {
    ExerciseSet (*make)();
    int asked;       // the number moved to
    int number;      // the exercise the learner stands at afterwards
    int first_line;  // its first template line
    int shown;
  } cases[] = {
      {course1, 1, 1, 1, 1},          {course1, 200, 200, 598, 200},
      {course1, 201, 201, 601, 201},  // the closing record is an exercise of its own
      {course1, 202, 1, 1, 1},        // after 201 comes 1
      {course2, 1, 1, 1, 201},        {course2, 50, 50, 148, 250},
      {course2, 136, 136, 406, 336},  {course2, 137, 1, 1, 201},  // after 336 comes 201
      {file_set, 100, 100, 298, 100}, {file_set, 101, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const auto set = c.make();
    SCOPED_TRACE("base " + std::to_string(set.exercise_number_base) + ", number " +
                 std::to_string(c.asked));
    Position at;
    at.line_of_exercise = 3;
    move_to_exercise(set, at, c.asked);
    EXPECT_EQ(at.exercise, c.number);
    EXPECT_EQ(at.template_line, c.first_line);
    EXPECT_EQ(at.line_of_exercise, 1);
    EXPECT_EQ(set.line(at.template_line), std::to_string(c.number) + ".1");
    EXPECT_EQ(shown_number(set, at.exercise), c.shown);
  }
}

TEST(ExerciseSet, FileExercisesCarryTheirGuideStage) {
  auto set = file_set();
  set.guide_stage[7] = 13;
  set.guide_stage[100] = 21;
  for (auto [number, stage] : {std::pair{7, 13}, {8, 0}, {100, 21}, {101, 0}, {0, 0}})
    EXPECT_EQ(file_guide_stage(set, number), stage) << "exercise " << number;
}

TEST(ExerciseSet, NumbersALearnerTypes) {
  const auto drux = course1();
  const auto drux2 = course2();
  const auto files = file_set();
  const struct {
    const ExerciseSet& set;
    long typed;
    std::optional<int> number;  // course-local
  } cases[] = {
      {drux, 0, std::nullopt},
      {drux, 1, 1},
      {drux, 200, 200},
      {drux, 201, 201},  // the closing record may be typed
      {drux, 202, std::nullopt},
      {drux, -1, std::nullopt},
      {drux2, 1, std::nullopt},
      {drux2, 200, std::nullopt},
      {drux2, 201, 1},
      {drux2, 250, 50},
      {drux2, 336, 136},
      {drux2, 337, std::nullopt},
      {files, 100, 100},
      {files, 101, std::nullopt},
      {files, 65536 + 1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exercise_from_shown_number(c.set, c.typed), c.number) << c.typed;
}

TEST(ExerciseSet, EveryNumberTypedComesBackAsTheNumberShown) {
  for (const auto& set : {course1(), course2(), file_set()}) {
    const int base = set.exercise_number_base;
    for (int shown = base + 1; shown <= base + set.exercise_count; ++shown) {
      const auto number = exercise_from_shown_number(set, shown);
      ASSERT_TRUE(number) << shown;
      Position at;
      move_to_exercise(set, at, *number);
      ASSERT_EQ(shown_number(set, at.exercise), shown);
      ASSERT_EQ(at.template_line, (at.exercise - 1) * set.lines_per_exercise + 1);
    }
  }
}

TEST(ExerciseSet, ACarriedClosingRecordIsNeverPresented) {
  const auto set = course2();
  ASSERT_EQ(set.line(3 * 137 - 1), "137.2");  // carried after the course
  // Whatever number a caller asks for, the exercise shown is one of the
  // course's.
  for (int number : {-5, -1, 0, 1, 136, 137, 138, 200, 32767}) {
    Position at;
    move_to_exercise(set, at, number);
    EXPECT_GE(at.exercise, 1) << number;
    EXPECT_LE(at.exercise, set.exercise_count) << number;
    EXPECT_LE(at.template_line + 2, 3 * set.exercise_count) << number;
  }
  // TAB from every exercise lands inside the course too.
  for (int n = 1; n <= set.exercise_count; ++n) {
    Position at;
    move_to_exercise(set, at, next_group_start(set, n));
    EXPECT_LE(at.exercise, set.exercise_count) << n;
  }
}

TEST(ExerciseSet, TabInTheSecondCourseShowsTheNextGroupOrWrapsTo201) {
  using namespace drux::keys;
  const struct {
    int from_shown, to_shown;
  } cases[] = {{201, 207}, {230, 231}, {305, 306}, {310, 201}, {336, 201}};
  for (const auto& c : cases) {
    test::Harness h{programs::drux2_profile()};
    h.e.position.exercise = c.from_shown - 200;
    h.backend.push_key(kTab);
    h.run_session();
    EXPECT_EQ(h.text(72, 1, 3), std::to_string(c.to_shown)) << "from " << c.from_shown;
    EXPECT_EQ(h.e.position.exercise, c.to_shown - 200) << "from " << c.from_shown;
    EXPECT_FALSE(h.ever_shown("DRUX3")) << "from " << c.from_shown;
  }
}

}  // namespace
}  // namespace drux::content
