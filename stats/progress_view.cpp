// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/progress_view.h"

#include <cstdint>
#include <utility>

#include "content/practice_text.h"

namespace drux::stats {

ProgressView progress_view(Progress progress) {
  ProgressView view{std::move(progress), {}};
  view.practice_keys = content::choose_weak_keys(key_scores(view.progress));
  return view;
}

RateBand rate_band(const KeyProgress& key) {
  if (key.hits + key.misses == 0) return RateBand::none;
  // Compared in whole strokes so that exactly 2 % and 6 % fall in the middle.
  const std::uint64_t strokes = std::uint64_t{key.hits} + key.misses;
  const std::uint64_t misses100 = std::uint64_t{key.misses} * 100;
  if (misses100 < 2 * strokes) return RateBand::low;
  if (misses100 > 6 * strokes) return RateBand::high;
  return RateBand::middle;
}

}  // namespace drux::stats
