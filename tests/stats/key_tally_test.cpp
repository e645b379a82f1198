// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/key_tally.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp852_literal.h"

namespace drux::test {
namespace {

using stats::KeyTally;

// One keystroke as the editor reports it: judged against `expected`, or an
// editing key.
struct Stroke {
  // For an edit stroke play() passes on just the time, so the cases write 0 as its expected
  // character.
  enum Kind { hit, miss, edit } kind;
  char expected;
  std::uint64_t at_ms;
};

// Feeds the strokes to the tally in list order without looking at at_ms, so a case can make the
// clock step back.
void play(KeyTally& t, const std::vector<Stroke>& strokes) {
  for (const auto& s : strokes) switch (s.kind) {
      case Stroke::hit: t.count_hit(s.expected, s.at_ms); break;
      case Stroke::miss: t.count_miss(s.expected, s.at_ms); break;
      case Stroke::edit: t.note_keystroke(s.at_ms); break;
    }
}

// A median of nullopt means that no hit on ch got a time, which is not the same as a median of 0.
struct Expect {
  char ch;
  std::uint32_t hits, misses;
  std::optional<std::uint32_t> median;
};

struct TimingCase {
  const char* what;
  std::vector<Stroke> strokes;
  std::vector<Expect> expect;
};

TEST(KeyTally, TimesEachHitFromThePreviousKeystrokeOfAnyKind) {
  // Out of the braced list below, where clang 14 would fold it.
  const char c = "č"_cp.bytes[0];
  // A gap is the difference of at_ms between neighbouring strokes. In the odd case c has 300, 100
  // and 1000 ms, so the middle one after sorting is 300. In the even case 'e' has 100, 150, 299
  // and 1000 ms, and (150 + 299) / 2 = 224.5 gives 224.
  const std::vector<TimingCase> cases = {
      {"the first key has nothing to be timed from",
       {{Stroke::hit, 'f', 1000}},
       {{'f', 1, 0, std::nullopt}}},
      {"hits timed from hits",
       {{Stroke::hit, 'f', 1000}, {Stroke::hit, 'j', 1200}, {Stroke::hit, 'f', 1500}},
       {{'f', 2, 0, 300}, {'j', 1, 0, 200}}},
      {"a miss is not timed but starts the next gap",
       {{Stroke::hit, 'f', 0}, {Stroke::miss, 'j', 900}, {Stroke::hit, 'j', 1000}},
       {{'j', 1, 1, 100}, {'f', 1, 0, std::nullopt}}},
      {"an editing key starts the next gap",
       {{Stroke::hit, 'a', 0}, {Stroke::edit, 0, 1500}, {Stroke::hit, 's', 1650}},
       {{'s', 1, 0, 150}}},
      {"2000 ms is still typing, 2001 ms is a pause",
       {{Stroke::hit, 'a', 0}, {Stroke::hit, 'd', 2000}, {Stroke::hit, 'k', 4001}},
       {{'d', 1, 0, 2000}, {'k', 1, 0, std::nullopt}}},
      {"after a pause the next gap is timed again",
       {{Stroke::hit, 'a', 0}, {Stroke::hit, 'l', 9000}, {Stroke::hit, 'l', 9250}},
       {{'l', 2, 0, 250}}},
      {"a clock that steps back gives no time",
       {{Stroke::hit, 'a', 5000}, {Stroke::hit, 's', 4000}, {Stroke::hit, 's', 4100}},
       {{'s', 2, 0, 100}}},
      {"median of an odd number of times",
       {{Stroke::hit, 'x', 0},
        {Stroke::hit, c, 300},
        {Stroke::hit, c, 400},
        {Stroke::hit, c, 1400}},
       {{c, 3, 0, 300}}},
      {"median of an even number: the middle two averaged, rounded down",
       {{Stroke::hit, 'x', 0},
        {Stroke::hit, 'e', 100},
        {Stroke::hit, 'e', 250},
        {Stroke::hit, 'e', 549},
        {Stroke::hit, 'e', 1549}},
       {{'e', 4, 0, 224}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case needs a new tally, because a keystroke left from the case before would time the
    // first hit.
    KeyTally t;
    play(t, c.strokes);
    for (const auto& e : c.expect) {
      EXPECT_EQ(t.counts(e.ch).hits, e.hits) << e.ch;
      EXPECT_EQ(t.counts(e.ch).misses, e.misses) << e.ch;
      EXPECT_EQ(t.median_ms(e.ch), e.median) << e.ch;
    }
  }
}

// Work modes 2 and 6 judge a line on ENTER by columns, both lines padded with
// blanks to 77: the misses must be the errors that judging counts.
TEST(KeyTally, CountsAWholeLineColumnByColumnAsItsJudgingDoes) {
  struct Case {
    std::string templ, typed;
    std::vector<Expect> expect;
  };
  const std::string full(77, 'a');
  // A miss belongs to the expected character, not the typed one: with "as" against "asdf" the
  // template has blanks under d and f, so ' ' gets two misses and 'd' stays at zero. The other 73
  // columns match blank to blank, yet ' ' has no hits, so matching padding is not counted.
  const std::vector<Case> cases = {
      {"asdf", "asdf", {{'a', 1, 0, {}}, {'s', 1, 0, {}}, {'d', 1, 0, {}}, {'f', 1, 0, {}}}},
      {"asdf", "asxf", {{'d', 0, 1, {}}, {'x', 0, 0, {}}, {'f', 1, 0, {}}}},
      {"asdf", "as", {{'a', 1, 0, {}}, {'d', 0, 1, {}}, {'f', 0, 1, {}}}},
      {"as", "asdf", {{' ', 0, 2, {}}, {'d', 0, 0, {}}}},
      {"a a", "aaa", {{'a', 2, 0, {}}, {' ', 0, 1, {}}}},
      {"", "", {{' ', 0, 0, {}}}},
      {full, full, {{'a', 77, 0, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templ + " / " + c.typed);
    KeyTally t;
    t.count_line(c.templ, c.typed);
    for (const auto& e : c.expect) {
      EXPECT_EQ(t.counts(e.ch).hits, e.hits) << e.ch;
      EXPECT_EQ(t.counts(e.ch).misses, e.misses) << e.ch;
      EXPECT_FALSE(t.median_ms(e.ch));
    }
  }
}

TEST(KeyTally, PastItsBoundKeepsCountingButDropsTheTimes) {
  KeyTally t;
  std::uint64_t now = 0;
  // Gives the first hit something to be timed from; without it the loop below would store one time
  // fewer than kTimedHits.
  t.note_keystroke(now);
  for (std::size_t i = 0; i < stats::kTimedHits; ++i) t.count_hit('a', now += 100);
  // 1900 ms is still below the 2000 ms limit of a pause, so these hits lack a time because of the
  // bound and not because of their gaps.
  for (int i = 0; i < 50; ++i) t.count_hit('a', now += 1900);
  t.count_miss('a', now += 10);
  EXPECT_EQ(t.counts('a').hits, stats::kTimedHits + 50);
  EXPECT_EQ(t.counts('a').misses, 1u);
  EXPECT_EQ(t.timed_hits(), stats::kTimedHits);
  EXPECT_EQ(t.median_ms('a'), 100u);
}

TEST(KeyTally, ClearStartsANewExerciseWithNothingCarriedOver) {
  KeyTally t;
  t.count_hit('f', 0);
  t.count_hit('f', 100);
  // Adds counts that come from a whole line: 'j' gets a hit in column 1 and a miss in column 2.
  t.count_line("jj", "jk");
  t.clear();
  for (char ch : {'f', 'j', 'k'}) EXPECT_FALSE(t.seen(ch));
  EXPECT_EQ(t.timed_hits(), 0u);
  // The last keystroke before clearing does not time the first one after.
  t.count_hit('f', 200);
  // Had the keystroke at 100 survived clear(), the median here would be 100.
  EXPECT_FALSE(t.median_ms('f'));
}

}  // namespace
}  // namespace drux::test
