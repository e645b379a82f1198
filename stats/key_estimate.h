// SPDX-License-Identifier: GPL-3.0-or-later
// The coach's one estimate of each key: how often the learner misses it
// now, how sure that is, how fast the key is typed and whether it is
// getting better. The progress page's colours, its weakest keys, the
// practice and the next step all read it.
//
// The estimate weighs each stroke of a key by how recent it is among that
// key's own strokes: a stroke counts half as much after kHalfLifeStrokes
// more strokes of the same key. A key typed often thus shows a change within
// a session or two, and a key seldom typed keeps its older strokes longer
// instead of losing them to the calendar. A small prior (kPriorStrokes at
// kPriorMissRate) keeps a key with few strokes from reading 0 % or 50 %.
// The uncertainty is a Wilson interval on the weighted counts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace drux::stats {

// A stroke weighs half after this many later strokes of the same key.
inline constexpr double kHalfLifeStrokes = 50;
// The prior: as if the key had been typed this many times at this rate.
inline constexpr double kPriorStrokes = 10;
inline constexpr double kPriorMissRate = 0.03;
// A key is rated (coloured, named, drilled) only with this many weighted
// strokes.
// strokes (an exercise's 20 strokes of a key weigh about 17.6).
inline constexpr double kRatedStrokes = 15;
// The one-sided confidence of "weak": the Wilson bound at z = 1.645 is the
// 5 % quantile, so a key is called weak only when its miss rate is above the
// target with 95 % confidence.
inline constexpr double kWeakConfidenceZ = 1.645;
// The trend compares the estimate with the one the key had this many of its
// own strokes ago.
inline constexpr double kTrendStrokes = 100;
// A change of the miss rate smaller than this (absolute) is no trend.
inline constexpr double kTrendMinChange = 0.01;

// One key's strokes in one completed exercise, oldest first in a sequence.
struct KeyObservation {
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
  std::optional<std::uint32_t> median_ms;  // of the hits, when timed
};

enum class Trend { none, better, same, worse };

struct KeyEstimate {
  std::uint64_t strokes = 0;  // every stroke seen, unweighted
  double weight = 0;          // weighted strokes
  double weighted_misses = 0;
  double miss_rate = 0;                     // the estimate, prior included
  double lower = 0, upper = 0;              // Wilson bounds at kWeakConfidenceZ
  std::optional<double> ms;                 // the typical time of a hit, weighted alike
  std::optional<double> earlier_miss_rate;  // kTrendStrokes strokes ago
  Trend trend = Trend::none;

  bool rated() const { return weight >= kRatedStrokes; }
};

// The estimate of one key from its observations, oldest first.
KeyEstimate estimate_key(std::span<const KeyObservation> observations);

// Whether a rated key misses more often than `target` (a rate, 0.03 for
// 3 %) with the confidence of kWeakConfidenceZ.
bool is_weak(const KeyEstimate& key, double target);

// How a key is coloured: not at all before it is rated, then by the
// estimate under 2 %, 2 % to 6 %, over 6 %.
enum class KeyBand { none, low, middle, high };
KeyBand key_band(const KeyEstimate& key);

// The keys named for practice: the weak ones among `allowed` (taught keys,
// code page 852; the space bar never), most confidently weak first, at most
// `count`.
std::string weakest_keys(const std::array<KeyEstimate, 256>& keys, std::string_view allowed,
                         double target, std::size_t count);

}  // namespace drux::stats
