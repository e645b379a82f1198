// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/key_estimate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace drux::stats {
namespace {

std::vector<KeyObservation> rows(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> l) {
  std::vector<KeyObservation> v;
  for (auto [hits, misses] : l) v.push_back({hits, misses, {}});
  return v;
}

TEST(KeyEstimate, RecentStrokesWeighMoreThanOldOnes) {
  // The same 10 misses in 250 strokes: early in the key's history, or last.
  const auto early = estimate_key(rows({{90, 10}, {150, 0}}));
  const auto late = estimate_key(rows({{150, 0}, {90, 10}}));
  EXPECT_EQ(early.strokes, 250u);
  EXPECT_EQ(late.strokes, 250u);
  EXPECT_LT(early.miss_rate, 0.02);
  EXPECT_GT(late.miss_rate, 0.06);
  // A stroke 50 strokes back weighs half: 100 strokes back, a quarter.
  const auto faded = estimate_key(rows({{0, 4}, {100, 0}}));
  EXPECT_NEAR(faded.weighted_misses, 1.0, 0.03);
}

TEST(KeyEstimate, SmallSamplesAreNeitherRatedNorWeak) {
  const struct {
    std::uint32_t hits, misses;
    bool rated, weak_at_3_percent;
    KeyBand band;
  } cases[] = {
      {0, 0, false, false, KeyBand::none},
      {13, 1, false, false, KeyBand::none},  // one miss in 14 strokes
      {16, 0, false, false, KeyBand::none},  // weighs 14.4: one stroke short
      {17, 0, true, false, KeyBand::low},    // weighs 15.3: rated
      {19, 0, true, false, KeyBand::low},    // an exercise's worth of strokes
      {18, 2, true, false, KeyBand::high},   // rated, red, but not yet sure
      {20, 0, true, false, KeyBand::low},
      {45, 5, true, true, KeyBand::high},
      {98, 2, true, false, KeyBand::middle},
      {190, 10, true, false, KeyBand::middle},
  };
  for (const auto& c : cases) {
    const auto e = estimate_key(rows({{c.hits, c.misses}}));
    SCOPED_TRACE(std::to_string(c.hits) + "/" + std::to_string(c.misses));
    EXPECT_EQ(e.rated(), c.rated);
    EXPECT_EQ(is_weak(e, 0.03), c.weak_at_3_percent);
    EXPECT_EQ(key_band(e), c.band);
    EXPECT_LE(e.lower, e.miss_rate);
    EXPECT_GE(e.upper, e.miss_rate);
  }
}

TEST(KeyEstimate, WeakMeansConfidentlyAboveTheTarget) {
  // 8 misses in 100 strokes: above 3 % with confidence, not above 5 %.
  const auto e = estimate_key(rows({{46, 4}, {46, 4}}));
  EXPECT_TRUE(is_weak(e, 0.03));
  EXPECT_FALSE(is_weak(e, 0.05));
  EXPECT_GT(e.miss_rate, 0.05);  // the estimate itself is above both
}

TEST(KeyEstimate, TheTrendComparesWithTheKeysOwnEarlierEstimate) {
  const struct {
    std::vector<KeyObservation> history;
    Trend trend;
  } cases[] = {
      {rows({{90, 10}, {90, 10}, {50, 0}, {50, 0}}), Trend::better},
      {rows({{100, 0}, {100, 0}, {45, 5}, {45, 5}}), Trend::worse},
      {rows({{98, 2}, {98, 2}, {49, 1}, {49, 1}}), Trend::same},
      {rows({{30, 0}}), Trend::none},  // nothing to compare with yet
  };
  for (const auto& c : cases) {
    const auto e = estimate_key(c.history);
    EXPECT_EQ(e.trend, c.trend) << e.miss_rate;
  }
}

TEST(KeyEstimate, TimeIsTheRecentTypicalTimeOfAHit) {
  std::vector<KeyObservation> h{{10, 0, 400}, {300, 0, 200}};
  const auto e = estimate_key(h);
  ASSERT_TRUE(e.ms);
  EXPECT_NEAR(*e.ms, 200, 1);
  EXPECT_FALSE(estimate_key(rows({{10, 0}})).ms);
}

TEST(KeyEstimate, WeakestKeysAreTheWeakOnesAmongTheAllowed) {
  std::array<KeyEstimate, 256> keys{};
  keys['a'] = estimate_key(rows({{80, 20}}));
  keys['b'] = estimate_key(rows({{90, 10}}));
  keys['c'] = estimate_key(rows({{100, 0}}));
  keys['d'] = estimate_key(rows({{70, 30}}));
  keys[' '] = estimate_key(rows({{50, 50}}));
  EXPECT_EQ(weakest_keys(keys, "abc ", 0.03, 3), "ab");
  EXPECT_EQ(weakest_keys(keys, "abcd ", 0.03, 3), "dab");
  EXPECT_EQ(weakest_keys(keys, "abcd", 0.03, 1), "d");
  EXPECT_EQ(weakest_keys(keys, "c", 0.03, 3), "");
}

// A model typist: every key has a true miss rate; an exercise gives each
// key some strokes, and each stroke misses with that rate. The generator is
// seeded and its draws are made here, so the runs are the same everywhere.
struct Typist {
  std::mt19937_64 rng;
  explicit Typist(std::uint64_t seed) : rng(seed) {}
  bool misses(double rate) { return static_cast<double>(rng() >> 11) * 0x1p-53 < rate; }
  KeyObservation type(std::uint32_t strokes, double rate) {
    KeyObservation o;
    for (std::uint32_t i = 0; i < strokes; ++i) (misses(rate) ? o.misses : o.hits)++;
    return o;
  }
};

TEST(KeyEstimate, AKeyThatImprovesLeavesRedWithinTwoSessions) {
  // Two weeks at 15 %, then the learner gets it: 0.5 % from then on. A
  // session is three exercises of 25 strokes of the key: two sessions are
  // 150 strokes.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    Typist t(seed);
    std::vector<KeyObservation> history;
    for (int i = 0; i < 30; ++i) history.push_back(t.type(25, 0.15));
    ASSERT_EQ(key_band(estimate_key(history)), KeyBand::high) << "seed " << seed;
    for (int i = 0; i < 6; ++i) history.push_back(t.type(25, 0.005));
    const auto e = estimate_key(history);
    EXPECT_NE(key_band(e), KeyBand::high) << "seed " << seed << ": " << e.miss_rate;
    EXPECT_FALSE(is_weak(e, 0.03)) << "seed " << seed;
    EXPECT_EQ(e.trend, Trend::better) << "seed " << seed;
  }
}

TEST(KeyEstimate, FewKeysNamedForPracticeAreChanceKeys) {
  // Thirty keys at a base rate of 2 %, three truly weak ones; exercises give
  // each key 5 to 40 strokes. At every tenth exercise the keys named for
  // practice are counted.
  const std::string keys = "abcdefghijklmnoprstuvzcsz0123456789";
  std::map<char, double> truth;
  for (char k : keys) truth[k] = 0.02;
  truth['k'] = 0.10;
  truth['p'] = 0.12;
  truth['z'] = 0.08;
  int named = 0, chance = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Typist t(seed);
    std::map<char, std::vector<KeyObservation>> history;
    for (int exercise = 1; exercise <= 60; ++exercise) {
      for (char k : keys) history[k].push_back(t.type(5 + t.rng() % 36, truth[k]));
      if (exercise % 10) continue;
      std::array<KeyEstimate, 256> estimate{};
      for (auto& [k, h] : history) estimate[static_cast<unsigned char>(k)] = estimate_key(h);
      for (char k : weakest_keys(estimate, keys, 0.03, 3)) {
        ++named;
        if (truth[k] == 0.02) ++chance;
      }
    }
  }
  ASSERT_GT(named, 200);
  EXPECT_LE(chance * 10, named) << chance << " of " << named;
}

}  // namespace
}  // namespace drux::stats
