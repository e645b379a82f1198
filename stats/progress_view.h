// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress page shows of a record: the coach's estimate of every
// key, the keys rated weak, the practice for them, the targets, the next
// step and the streak.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "stats/coach.h"
#include "stats/history.h"
#include "stats/key_estimate.h"
#include "stats/targets.h"

namespace drux::stats {

// The weakest keys the page lists, and how many of them a practice drills.
inline constexpr std::size_t kWeakListed = 5;
inline constexpr std::size_t kPracticeKeys = 3;

struct ProgressView {
  Progress progress;
  // Per key (letters folded to small ones, see content::key_of).
  std::array<KeyEstimate, 256> keys{};
  // The keys rated weak among those taught, most confidently weak first.
  std::string weakest;
  // The first of them, which a practice drills, with its three lines;
  // empty lines when the taught text cannot drill them.
  std::string practice_keys;
  std::array<std::string, 3> practice_lines{};
  double error_target = kDefaultErrorTarget;
  int speed_target = 0;
  NextStep next;
  int streak_days = 0;  // negative: a page of no one learner
  int shown_exercise = 0;  // the exercise on screen, as numbered to the learner
};

// Where the learner stands when the page is asked for.
struct PageContext {
  std::string_view program;  // DRUX, DRUX2, MOLVKOR or MOLVA
  int shown_exercise = 0;    // the exercise on screen, as numbered to the learner
  // The template lines taught up to it (code page 852): the keys they hold
  // are the only ones the page names, and the practice is made of them.
  std::span<const std::string> taught;
  double error_target = kDefaultErrorTarget;
  int speed_target = 0;
  bool practice_locked = false;  // the exercise on screen must be finished first
  std::uint64_t seed = 0;        // another seed, other practice lines
};

// The estimate of every key from the record's rows, oldest first.
std::array<KeyEstimate, 256> estimate_keys(const Progress& progress);

// The page's view of `progress` for a learner at `context`.
ProgressView progress_view(Progress progress, const PageContext& context);

}  // namespace drux::stats
