// SPDX-License-Identifier: GPL-3.0-or-later
// The coach's targets: accuracy first. An exercise is mastered when its
// error rate is under the target (3 % unless a teacher sets another in
// DRUX_ERROR_TARGET, in per cent); only then does speed count, against the
// speed target of the exercise's keyboard stage.
#pragma once

namespace drux::stats {

inline constexpr double kDefaultErrorTarget = 0.03;
// A teacher may set from 0.5 % to 20 %; anything else keeps the default.
inline constexpr double kLowestErrorTarget = 0.005;
inline constexpr double kHighestErrorTarget = 0.20;

// The error target as a rate (0.03 for 3 %) from DRUX_ERROR_TARGET ("3",
// "2.5" or "2,5"); the default without it or when it is not a number in range.
double error_target(const char* drux_error_target);

// Gross strokes a minute a learner should reach at a keyboard stage (0: no
// keyboard shown, running texts and tests).
int speed_target(int guide_stage);

}  // namespace drux::stats
