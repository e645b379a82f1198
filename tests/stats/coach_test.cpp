// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/coach.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drux::stats {
namespace {

// Checks with tables of cases which advice next_step() gives after an exercise and how
// practice_streak() counts days in a row. input() fills a CoachInput from defaults, so a case
// names just what matters to it: no weak keys, no lock, an error target of 3 percent and a speed
// target of 0, which means none. The results depend on the arguments alone, so the cases can stand
// in any order.
CoachInput input(std::optional<Attempt> attempt, std::string keys = "", bool ready = false,
                 bool locked = false, double target = 0.03, int speed = 0) {
  CoachInput in;
  in.attempt = attempt;
  in.practice_keys = std::move(keys);
  in.practice_ready = ready;
  in.practice_locked = locked;
  in.error_target = target;
  in.speed_target = speed;
  return in;
}

TEST(Coach, AccuracyFirstThenSpeedThenOn) {
  // An attempt is its share of errors and its speed. Against the targets 0.03 and 100, the first
  // fails on errors, the second on speed with 70, and the third meets both until the error target
  // is tightened to 0.015.
  const Attempt sloppy{0.042, 150}, accurate_slow{0.01, 70}, good{0.02, 130};
  // Weak keys come before everything else: the sloppy attempt with "c" gets the advice about the
  // practice text and not the one about its errors.
  const struct {
    const char* name;
    CoachInput in;
    Advice advice;
  } cases[] = {
      {"nothing yet", input({}), Advice::finish_exercise},
      {"weak keys", input(good, "c", true), Advice::practise_keys},
      {"weak keys, mid-exercise", input({}, "c", true, true), Advice::practise_after_exercise},
      {"weak keys, no text for them", input(sloppy, "c"), Advice::practice_text_short},
      {"too many errors", input(sloppy, "", false, false, 0.03, 100), Advice::repeat_for_accuracy},
      {"exactly the target is not under it", input(Attempt{0.03, 200}),
       Advice::repeat_for_accuracy},
      {"accurate but slow", input(accurate_slow, "", false, false, 0.03, 100),
       Advice::repeat_for_speed},
      {"accurate, no speed target", input(accurate_slow), Advice::go_on},
      {"both met", input(good, "", false, false, 0.03, 100), Advice::go_on},
      {"a teacher's stricter target", input(good, "", false, false, 0.015, 100),
       Advice::repeat_for_accuracy},
  };
  for (const auto& c : cases) EXPECT_EQ(next_step(c.in).advice, c.advice) << c.name;
}

TEST(Coach, TheStreakCountsDaysInARowUpToToday) {
  // An arbitrary day number; only the distance of the other days from it matters.
  const long today = 1000;
  const struct {
    // A day practised twice counts once, so 1000, 1000, 999, 998 makes 3.
    std::vector<long> days;
    int streak;
  } cases[] = {
      {{}, 0},
      {{1000}, 1},
      {{1000, 1000, 999, 998}, 3},
      {{999, 998}, 2},  // today not yet: the streak still stands
      {{998, 997}, 0},  // yesterday missed
      {{1000, 998, 997}, 1},
      {{997, 999, 1000, 998, 990}, 4},  // in any order
  };
  for (const auto& c : cases) EXPECT_EQ(practice_streak(c.days, today), c.streak);
}

}  // namespace
}  // namespace drux::stats
