// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/targets.h"

#include <gtest/gtest.h>

namespace drux::stats {
namespace {

// Checks both targets against tables: the error target, read from text in per cent and answered as
// a fraction, and the speed target for a stage. Text that is missing, malformed or outside 0.5 to
// 20 falls back to 0.03.
TEST(Targets, TheErrorTargetATeacherSets) {
  const struct {
    const char* set;
    double rate;
  } cases[] = {
      {nullptr, 0.03}, {"", 0.03},    {"3", 0.03},     {"2.5", 0.025}, {"2,5", 0.025},
      {" 1 ", 0.01},   {"1%", 0.01},  {"0.5", 0.005},  {"20", 0.20},   {"0.4", 0.03},
      {"21", 0.03},    {"abc", 0.03}, {"1.2.3", 0.03}, {"-2", 0.03},   {"99999999", 0.03},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(error_target(c.set), c.rate) << (c.set ? c.set : "(none)");
}

TEST(Targets, SpeedRisesWithTheKeyboard) {
  const struct {
    // The pairs sit at the steps: 4 to 5 and 9 to 10 rise, 20 drops back to 80.
    int stage, speed;
  } cases[] = {{1, 60},   {4, 60},  {5, 80},  {9, 80}, {10, 100},
               {15, 100}, {20, 80}, {21, 80}, {0, 120}};
  for (const auto& c : cases) EXPECT_EQ(speed_target(c.stage), c.speed) << c.stage;
}

}  // namespace
}  // namespace drux::stats
