// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/coach.h"

#include <algorithm>
#include <vector>

namespace drux::stats {

// Weak keys are looked at before the attempt itself, so a learner with practice_keys is sent to
// them even when no attempt has been completed.
NextStep next_step(const CoachInput& in) {
  NextStep s;
  s.attempt = in.attempt;
  s.keys = in.practice_keys;
  s.error_target = in.error_target;
  s.speed_target = in.speed_target;
  if (!in.practice_keys.empty()) {
    // A text that cannot drill the keys is reported before the lock: with practice_ready false,
    // practice_locked makes no difference.
    s.advice = !in.practice_ready   ? Advice::practice_text_short
               : in.practice_locked ? Advice::practise_after_exercise
                                    : Advice::practise_keys;
  } else if (!in.attempt) {
    s.advice = Advice::finish_exercise;
  } else if (in.attempt->error_rate >= in.error_target) {
    // A rate exactly at the target still asks for a repeat.
    s.advice = Advice::repeat_for_accuracy;
  } else if (in.speed_target > 0 && in.attempt->gross_speed < in.speed_target) {
    s.advice = Advice::repeat_for_speed;
  } else {
    s.advice = Advice::go_on;
  }
  return s;
}

int practice_streak(std::span<const long> days, long today) {
  std::vector<long> d(days.begin(), days.end());
  std::sort(d.begin(), d.end());
  d.erase(std::unique(d.begin(), d.end()), d.end());
  long expect = today;
  // Without today the count starts at yesterday: days 8, 9 and 9 with today 10 give 2, while 8
  // alone gives 0.
  if (!std::binary_search(d.begin(), d.end(), today)) expect = today - 1;
  int streak = 0;
  while (std::binary_search(d.begin(), d.end(), expect)) {
    ++streak;
    --expect;
  }
  return streak;
}

}  // namespace drux::stats
