// SPDX-License-Identifier: GPL-3.0-or-later
// What the coach advises: accuracy first, then the weak keys, then speed,
// then the next exercise; and the streak of days practised.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace drux::stats {

// The learner's latest completed attempt at the exercise on screen.
struct Attempt {
  double error_rate = 0;  // 0.042 for 4.2 %
  double gross_speed = 0;
};

struct CoachInput {
  std::optional<Attempt> attempt;
  std::string practice_keys;     // the weak keys a practice would drill
  bool practice_ready = false;   // the taught text gives them a practice
  bool practice_locked = false;  // the exercise on screen must be finished first
  double error_target = 0.03;
  int speed_target = 0;  // gross strokes a minute; 0: none
};

enum class Advice {
  none,                     // a page of no one learner (the class's keyboard)
  finish_exercise,          // nothing to judge yet
  practise_keys,            // ENTER starts the practice
  practise_after_exercise,  // the move lock holds
  practice_text_short,      // the taught text cannot drill the weak keys yet
  repeat_for_accuracy,
  repeat_for_speed,
  go_on,
};

struct NextStep {
  Advice advice = Advice::finish_exercise;
  std::optional<Attempt> attempt;
  std::string keys;
  double error_target = 0.03;
  int speed_target = 0;
};

// Weak keys come first, since drilling them is what lowers the error rate;
// then an exercise above the error target is repeated; then one under the
// speed target; else the learner goes on.
NextStep next_step(const CoachInput& in);

// Days in a row with at least one completed exercise, up to today (or up
// to yesterday, while today has none yet). `days` are day numbers, any
// order, repeats allowed.
int practice_streak(std::span<const long> days, long today);

}  // namespace drux::stats
