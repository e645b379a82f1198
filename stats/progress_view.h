// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress page shows of a record: each key's band of miss rate
// and the keys a practice exercise would drill.
#pragma once

#include <string>

#include "stats/history.h"

namespace drux::stats {

struct ProgressView {
  Progress progress;
  // The keys a practice exercise would drill (content::choose_weak_keys);
  // empty when there is nothing to practise.
  std::string practice_keys;
};

// The view of a record, with the keys a practice exercise would drill.
ProgressView progress_view(Progress progress);

// How a key's miss rate is shown: not at all without strokes, then under
// 2 %, 2 % to 6 %, over 6 %.
enum class RateBand { none, low, middle, high };
RateBand rate_band(const KeyProgress& key);

}  // namespace drux::stats
