// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/key_estimate.h"

#include <algorithm>
#include <cmath>

namespace drux::stats {
namespace {

struct Weighted {
  double strokes = 0, misses = 0;
  double ms_weight = 0, ms_sum = 0;

  // Older strokes fade by the strokes that come after them. The strokes of
  // one exercise fade among themselves too, as if spread evenly over it (the
  // record does not keep their order): n strokes weigh
  // (1 - 2^(-n/H)) / (1 - 2^(-1/H)) together, a long exercise no more than
  // the steady state of about 1.44 H.
  void add(const KeyObservation& o) {
    const double n = static_cast<double>(o.hits) + o.misses;
    if (n == 0) return;
    const double fade = std::exp2(-n / kHalfLifeStrokes);
    const double weight = (1 - fade) / (1 - std::exp2(-1 / kHalfLifeStrokes));
    const double per_stroke = weight / n;
    strokes = strokes * fade + weight;
    misses = misses * fade + o.misses * per_stroke;
    ms_weight *= fade;
    ms_sum *= fade;
    if (o.median_ms && o.hits > 0) {
      ms_weight += o.hits * per_stroke;
      ms_sum += static_cast<double>(*o.median_ms) * o.hits * per_stroke;
    }
  }

  double rate() const {
    return (misses + kPriorStrokes * kPriorMissRate) / (strokes + kPriorStrokes);
  }
};

}  // namespace

KeyEstimate estimate_key(std::span<const KeyObservation> observations) {
  KeyEstimate e;
  Weighted now;
  // The state as it was kTrendStrokes strokes before the end.
  std::uint64_t total = 0;
  for (const auto& o : observations) total += std::uint64_t{o.hits} + o.misses;
  Weighted before;
  bool have_before = false;
  std::uint64_t seen = 0;
  for (const auto& o : observations) {
    now.add(o);
    seen += std::uint64_t{o.hits} + o.misses;
    if (static_cast<double>(total - seen) >= kTrendStrokes) {
      before = now;
      have_before = true;
    }
  }
  e.strokes = total;
  e.weight = now.strokes;
  e.weighted_misses = now.misses;
  e.miss_rate = now.rate();
  // Wilson bounds on the weighted counts with the prior in them.
  const double n = now.strokes + kPriorStrokes;
  const double p = e.miss_rate;
  const double z = kWeakConfidenceZ;
  const double z2 = z * z;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  e.lower = std::max(0.0, centre - half);
  e.upper = std::min(1.0, centre + half);
  if (now.ms_weight > 0) e.ms = now.ms_sum / now.ms_weight;
  if (have_before && before.strokes >= kRatedStrokes) {
    e.earlier_miss_rate = before.rate();
    const double change = e.miss_rate - *e.earlier_miss_rate;
    e.trend = change <= -kTrendMinChange  ? Trend::better
              : change >= kTrendMinChange ? Trend::worse
                                          : Trend::same;
  }
  return e;
}

bool is_weak(const KeyEstimate& key, double target) {
  return key.rated() && key.lower > target;
}

KeyBand key_band(const KeyEstimate& key) {
  if (!key.rated()) return KeyBand::none;
  if (key.miss_rate < 0.02) return KeyBand::low;
  if (key.miss_rate > 0.06) return KeyBand::high;
  return KeyBand::middle;
}

std::string weakest_keys(const std::array<KeyEstimate, 256>& keys, std::string_view allowed,
                         double target, std::size_t count) {
  std::vector<unsigned char> weak;
  for (const char ch : allowed) {
    const auto k = static_cast<unsigned char>(ch);
    if (k == ' ') continue;
    if (std::find(weak.begin(), weak.end(), k) != weak.end()) continue;
    if (is_weak(keys[k], target)) weak.push_back(k);
  }
  // Most confidently weak first; a tie goes to the code order.
  std::stable_sort(weak.begin(), weak.end(),
                   [&](unsigned char a, unsigned char b) { return keys[a].lower > keys[b].lower; });
  if (weak.size() > count) weak.resize(count);
  return std::string(weak.begin(), weak.end());
}

}  // namespace drux::stats
