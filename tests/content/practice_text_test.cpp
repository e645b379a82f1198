// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/practice_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/exercise_file_reader.h"
#include "platform/cp852_literal.h"
#include "programs/profiles.h"
#include "session/profile.h"

namespace drux::test {
namespace {

// A code page 852 literal as a string of its own (made by a call: clang
// must not fold it into a constant).
std::string str(std::string_view text) {
  return std::string(text);
}

using content::KeyScore;

char cp(std::string_view utf8_letter) {
  return utf8_letter[0];
}

TEST(PracticeKeys, OneKeyTypesACapitalAndItsSmallLetter) {
  // Each character of the first text and the key that types it, below it.
  const std::string_view from = "FČŠŽĆĐŁĽŹÄfčß,1 "_cp;
  const std::string_view key = "fčšžćđłľźäfčß,1 "_cp;
  ASSERT_EQ(from.size(), key.size());
  for (std::size_t i = 0; i < from.size(); ++i) EXPECT_EQ(content::key_of(from[i]), key[i]) << i;
}

TEST(PracticeKeys, ChoosesTheHighestMissRatesThenTheMostMisses) {
  struct Case {
    const char* what;
    std::vector<KeyScore> scores;
    std::string chosen;
  };
  // Kept out of the braced list below, where clang 14 would fold them.
  const char small_c = cp("č"_cp), capital_c = cp("Č"_cp);
  const std::string small_c_then_a = str("č"_cp) + "a";
  const std::vector<Case> cases = {
      {"no record", {}, ""},
      {"no miss yet", {{'f', 300, 0}, {'j', 5, 0}}, ""},
      {"rates of keys with 20 hits or more",
       {{'f', 100, 1}, {'j', 20, 5}, {'d', 50, 10}, {'k', 40, 2}, {'s', 19, 19}},
       "jdk"},
      {"too few rated keys: the rest by misses",
       {{'f', 100, 1}, {'j', 2, 1}, {'d', 5, 4}, {'k', 1, 3}},
       "fdk"},
      {"no rated key: the most misses", {{'a', 3, 1}, {'s', 10, 6}, {'l', 1, 2}}, "sla"},
      {"a capital counts for its key",
       {{small_c, 12, 1}, {capital_c, 12, 4}, {'a', 100, 4}},
       small_c_then_a},
      {"the space bar is not drilled", {{' ', 30, 20}, {'e', 30, 1}}, "e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(content::choose_weak_keys(c.scores), c.chosen);
  }
}

std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// What every practice line must be: course length, words of the source with
// one blank between them, no word more than `uses` times.
void check_line(const std::string& line, const std::set<std::string>& source_words, int uses) {
  SCOPED_TRACE(line);
  EXPECT_GE(line.size(), 55u);
  EXPECT_LE(line.size(), 76u);
  EXPECT_NE(line.front(), ' ');
  EXPECT_NE(line.back(), ' ');
  EXPECT_EQ(line.find("  "), std::string::npos);
  std::map<std::string, int> seen;
  for (const auto& w : words_of(line)) {
    EXPECT_TRUE(source_words.count(w)) << w;
    EXPECT_LE(++seen[w], uses) << w;
  }
}

std::set<std::string> all_words(const std::vector<std::string>& lines) {
  std::set<std::string> words;
  for (const auto& l : lines)
    for (auto& w : words_of(l)) words.insert(w);
  return words;
}

struct Position {
  const char* what;
  std::vector<std::string> lines;
  std::string weak;
  int uses;          // the most a word may stand in a line
  double min_share;  // of weak keys, what these words allow
};

std::vector<std::string> course_lines(const session::Profile& profile, int exercise) {
  return content::taught_lines(profile.make_exercises(), exercise);
}

std::vector<std::string> file_lines(const char* name, int exercise) {
  std::ifstream in(std::filesystem::path(DRUX_SOURCE_DIR) / "data/ZVK/VAJE" / name,
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto set = content::placeholder_set();
  content::read_exercise_file(set, bytes);
  return content::taught_lines(set, exercise);
}

TEST(PracticeText, LinesOfTaughtWordsRichInTheWeakKeys) {
  const std::vector<Position> positions = {
      // Two words, fff and jjj: a line needs each of them seven times.
      {"course 1, exercise 1", course_lines(programs::drux_profile(), 1), "f", 7, 0.5},
      {"course 1, early in group 1", course_lines(programs::drux_profile(), 12), str("č"_cp) + "s",
       2, 0.4},
      {"course 1, middle", course_lines(programs::drux_profile(), 100), "evr", 2, 0.4},
      {"course 2, its start", course_lines(programs::drux2_profile(), 3), "eik", 2, 0.4},
      {"an exercise file", file_lines("BESEDE.TXT", 10), "aeo", 2, 0.4},
      // No word of the file has two of these in three letters: a third is
      // all the words allow.
      {"an exercise file, keys in few words", file_lines("BESEDE.TXT", 10), str("žčr"_cp), 2, 0.3},
      {"keys that no word has", course_lines(programs::drux_profile(), 30), "qxy", 2, 0.0},
  };
  for (const auto& p : positions) {
    SCOPED_TRACE(p.what);
    ASSERT_FALSE(p.lines.empty());
    const auto words = all_words(p.lines);
    std::set<char> taught;
    for (const auto& l : p.lines) taught.insert(l.begin(), l.end());
    for (std::uint64_t seed : {1u, 2u, 77u}) {
      const auto lines = content::make_practice_lines(p.lines, p.weak, seed);
      for (const auto& line : lines) {
        check_line(line, words, p.uses);
        for (char ch : line) EXPECT_TRUE(taught.count(ch)) << line;
        EXPECT_GE(content::weak_share(line, p.weak), p.min_share) << line;
      }
      EXPECT_NE(lines, content::make_practice_lines(p.lines, p.weak, seed + 1000));
      EXPECT_EQ(lines, content::make_practice_lines(p.lines, p.weak, seed));
    }
  }
}

TEST(PracticeText, AWordOfFortyPercentIsRichEnoughOneJustBelowIsLeftOut) {
  // Two weak keys in five letters, and nine in 23 (39.1 %); the first kind
  // alone fills a line.
  const std::vector<std::string> lines = {
      "aabcd aabce aabdf aacdg aabeh aacfi aadgh aabij",
      "aaaaaaaaabcdefghijklmno aaaaaaaaabcdefghijklmnp aaaaaaaaabcdefghijklmoq",
      "aaaaaaaaabcdefghijklnor"};
  for (std::uint64_t seed = 0; seed < 10; ++seed)
    for (const auto& line : content::make_practice_lines(lines, "a", seed)) {
      SCOPED_TRACE(line);
      check_line(line, all_words(lines), 2);
      EXPECT_DOUBLE_EQ(content::weak_share(line, "a"), 0.4);
    }
}

TEST(PracticeText, WordsPoorInWeakKeysGiveAsMuchShareAsTheyCan) {
  // One rich word, too short to fill a line alone twice; the next densest
  // come in before the plain ones.
  const std::vector<std::string> lines = {
      "ccc abcdefghij aaaaaaaaaa bbbbbbbbbb dddddddddd eeeeeeeeee ffffffffff",
      "gggggggggg hhhhhhhhhh acacacacac"};
  for (std::uint64_t seed = 0; seed < 10; ++seed)
    for (const auto& line : content::make_practice_lines(lines, "c", seed)) {
      SCOPED_TRACE(line);
      check_line(line, all_words(lines), 2);
      const auto words = words_of(line);
      EXPECT_EQ(std::count(words.begin(), words.end(), "ccc"), 2);
      EXPECT_EQ(std::count(words.begin(), words.end(), "acacacacac"), 2);
    }
}

TEST(PracticeText, NoWordsGiveNoLines) {
  const std::vector<std::string> blank = {"", "   "};
  for (const auto& line : content::make_practice_lines(blank, "a", 1)) EXPECT_EQ(line, "");
}

TEST(PracticeText, TaughtLinesStopAtTheLearnersExerciseAndSkipPlaceholders) {
  const auto set = programs::drux_profile().make_exercises();
  const auto lines = content::taught_lines(set, 2);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.front(), set.line(1));
  EXPECT_EQ(lines.back(), set.line(6));

  auto file = content::placeholder_set();
  content::read_exercise_file(file,
                              "0 = 2 Dve vaji\r\nVaja 1\r\nena dva\r\ntri\r\nstiri\r\n"
                              "Vaja 2\r\npet\r\nsest\r\nsedem\r\n");
  const auto taught = content::taught_lines(file, 100);
  EXPECT_EQ(taught, (std::vector<std::string>{"ena dva", "tri", "stiri", "pet", "sest", "sedem"}));
}

}  // namespace
}  // namespace drux::test
