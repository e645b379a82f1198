// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/progress_view.h"

#include <algorithm>
#include <utility>

#include "content/practice_text.h"

namespace drux::stats {
namespace {

// The latest completed attempt at the exercise on screen.
std::optional<Attempt> attempt_at(const Progress& p, const PageContext& c) {
  for (auto it = p.recent.rbegin(); it != p.recent.rend(); ++it)
    if (it->exercise == c.shown_exercise && it->program == c.program)
      return Attempt{it->error_percent / 100, it->gross_speed};
  return std::nullopt;
}

}  // namespace

std::array<KeyEstimate, 256> estimate_keys(const Progress& progress) {
  std::array<KeyEstimate, 256> keys{};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    keys[k] = estimate_key(progress.key_rows[k]);
    // The rows kept for the estimate may leave out strokes that no longer
    // weigh; the strokes told are all of the window's.
    keys[k].strokes =
        std::max<std::uint64_t>(keys[k].strokes, progress.keys[k].hits + progress.keys[k].misses);
  }
  return keys;
}

ProgressView progress_view(Progress progress, const PageContext& c) {
  ProgressView v;
  v.keys = estimate_keys(progress);
  const std::string taught = content::taught_keys(c.taught);
  v.weakest = weakest_keys(v.keys, taught, c.error_target, kWeakListed);
  v.practice_keys = v.weakest.substr(0, kPracticeKeys);
  bool share_met = false;
  if (!v.practice_keys.empty()) {
    auto practice = content::make_practice_text(c.taught, v.practice_keys, c.seed);
    // Lines that cannot give the weak keys their share are not offered: the
    // page says so instead.
    share_met = practice.weak_share_met;
    if (share_met) v.practice_lines = std::move(practice.lines);
  }
  v.error_target = c.error_target;
  v.speed_target = c.speed_target;
  v.shown_exercise = c.shown_exercise;
  CoachInput in;
  in.attempt = attempt_at(progress, c);
  in.practice_keys = v.practice_keys;
  in.practice_ready = share_met && !v.practice_lines[0].empty();
  in.practice_locked = c.practice_locked;
  in.error_target = c.error_target;
  in.speed_target = c.speed_target;
  v.next = next_step(in);
  v.streak_days = practice_streak(progress.practice_days, progress.today);
  v.progress = std::move(progress);
  return v;
}

}  // namespace drux::stats
