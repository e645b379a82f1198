// SPDX-License-Identifier: GPL-3.0-or-later
// The first built-in course as the learner meets it: nothing asks for a key
// before its lesson group has taught it, every line fits the typing line, and
// the groups open with their drills.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/course_text.h"
#include "platform/cp852.h"

namespace drux::content {
namespace {

constexpr int kExercises = 200;  // the closing record is 201

std::string read_source() {
  std::ifstream in(DRUX_SOURCE_DIR "/content/course1.txt", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const CourseParse& course() {
  static const std::string text = read_source();
  static const CourseParse parsed = parse_course_text(text);
  return parsed;
}

std::string cp(std::string_view utf8) {
  return cp852::from_utf8(utf8);
}
std::string utf8(const std::string& line) {
  return cp852::to_utf8(line);
}

const std::array<std::string, 3>& lines_of(int n) {
  return course().exercises.at(n - 1).lines;
}

// Code page 852 upper case of the part-1 letters: a..z and č.
std::string upper(const std::string& letters) {
  std::string out;
  for (char ch : letters) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
      out += static_cast<char>(c - 'a' + 'A');
    else if (c == 159)
      out += static_cast<char>(172);  // č → Č
  }
  return out;
}

bool is_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 159 || c == 172;
}
bool is_capital(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || c == 172;
}

struct Group {
  int first, last;
  const char* added;    // UTF-8; capitals come with the letters from group 3 on
  const char* opening;  // start of the group's first line
  int tripled;          // exercises whose three lines are one line
};

const Group kGroups[] = {
    {1, 49, "fjdkačsl", "fff jjj fff jjj", 49},  {50, 64, "gh", "ffgg jjhh ffgg jjhh", 15},
    {65, 84, "ru", "frfr juju frfr juju", 18},   {85, 104, "ei", "dede kiki dede kiki", 12},
    {105, 124, "vm", "fvfv jmjm frfv jujm", 10}, {125, 144, "c,", "dedc kik, dcdc k,k,", 10},
    {145, 164, "op", "lolo čpčp lojo čpjp", 10}, {165, 185, "bn", "fvfb jmjn frfb jujn", 10},
    {186, 200, "tz", "ftft jzjz frft jujz", 7},
};

class Course1 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(course().ok) << course().error;
    ASSERT_EQ(course().exercises.size(), static_cast<size_t>(kExercises + 1));
  }
};

TEST_F(Course1, NumbersRunOnAndTheClosingRecordFollows) {
  for (int n = 1; n <= kExercises + 1; ++n) EXPECT_EQ(course().exercises[n - 1].number, n);
  const auto& closing = lines_of(kExercises + 1);
  EXPECT_EQ(closing[0], "");
  EXPECT_EQ(closing[1], cp("       Za nadaljevanje poženi program    DRUX2   (drugi del) !!!"));
  EXPECT_EQ(closing[2], "");
}

TEST_F(Course1, GroupsCoverTheCourseWithoutGaps) {
  int next = 1;
  for (const auto& g : kGroups) {
    EXPECT_EQ(g.first, next);
    next = g.last + 1;
  }
  EXPECT_EQ(next, kExercises + 1);
}

TEST_F(Course1, EveryLineFitsTheTypingLine) {
  for (int n = 1; n <= kExercises; ++n)
    for (const auto& line : lines_of(n)) {
      EXPECT_GE(line.size(), 55u) << n << ": " << utf8(line);
      EXPECT_LE(line.size(), 76u) << n << ": " << utf8(line);
    }
}

// The key a learner meets in a line must have been taught by its group; a
// stray full stop, digit, š or a character the code page lacks (read as '?')
// fails here too.
TEST_F(Course1, UsesOnlyKeysTaughtSoFar) {
  std::string letters;
  std::string marks = " ";
  for (int k = 0; k < 9; ++k) {
    const auto& g = kGroups[k];
    for (char c : cp(g.added)) (c == ',' ? marks : letters) += c;
    std::string allowed = marks + letters + (k >= 2 ? upper(letters) : "");
    for (int n = g.first; n <= g.last; ++n)
      for (const auto& line : lines_of(n))
        for (char c : line)
          EXPECT_NE(allowed.find(c), std::string::npos)
              << n << " (group " << k + 1 << "): '" << utf8(std::string(1, c)) << "' in "
              << utf8(line);
  }
}

// Group 1 brings in the home row a pair at a time.
TEST_F(Course1, HomeRowComesInPairs) {
  struct Step {
    int first, last;
    const char* keys;
  };
  static const Step steps[] = {
      {1, 2, "fj"}, {3, 4, "dk"}, {5, 6, "fjdk"}, {7, 7, "ač"}, {8, 9, "adfjkč"}, {10, 10, "sl"},
  };
  for (const auto& s : steps) {
    std::string allowed = " " + cp(s.keys);
    for (int n = s.first; n <= s.last; ++n)
      for (char c : lines_of(n)[0])
        EXPECT_NE(allowed.find(c), std::string::npos) << n << ": " << utf8(lines_of(n)[0]);
  }
  // 11 to 16 run over the whole row; 17 to 23 are syllables of three letters
  // built on a.
  for (int n = 11; n <= 16; ++n)
    for (char c : cp("asdfjklč"))
      EXPECT_NE(lines_of(n)[0].find(c), std::string::npos)
          << n << " lacks " << utf8(std::string(1, c));
  for (int n = 17; n <= 23; ++n) {
    std::istringstream words(lines_of(n)[0]);
    for (std::string w; words >> w;)
      EXPECT_TRUE(w.size() == 3 && w.find('a') != std::string::npos) << n << ": " << utf8(w);
  }
}

TEST_F(Course1, DrillsOpenTheirSteps) {
  std::vector<std::pair<int, std::string>> openings = {
      {1, "fff jjj"},  {3, "ddd kkk"},      {7, "aaa ččč"},
      {10, "sss lll"}, {17, "asa ada afa"}, {18, "sad saf saj sak sal sač"},
  };
  for (const auto& g : kGroups) openings.emplace_back(g.first, g.opening);
  for (const auto& [n, drill] : openings)
    EXPECT_EQ(lines_of(n)[0].rfind(cp(drill), 0), 0u) << n << " should open with " << drill;
}

TEST_F(Course1, RepeatedLinesPerGroupAndDistinctLines) {
  std::set<std::string> distinct;
  for (int k = 0; k < 9; ++k) {
    const auto& g = kGroups[k];
    int tripled = 0;
    for (int n = g.first; n <= g.last; ++n) {
      const auto& l = lines_of(n);
      distinct.insert(l.begin(), l.end());
      tripled += l[0] == l[1] && l[1] == l[2];
    }
    EXPECT_EQ(tripled, g.tripled) << "group " << k + 1;
  }
  EXPECT_EQ(distinct.size(), 317u);
}

TEST_F(Course1, WordsAreSpacedAndCapitalisedWhole) {
  for (int n = 1; n <= kExercises; ++n)
    for (const auto& line : lines_of(n)) {
      EXPECT_NE(line.front(), ' ') << n << ": " << utf8(line);
      EXPECT_NE(line.back(), ' ') << n << ": " << utf8(line);
      EXPECT_EQ(line.find("   "), std::string::npos) << n << ": " << utf8(line);
      EXPECT_EQ(line.find(" ,"), std::string::npos) << n << ": " << utf8(line);
      // A word is a run of letters; it is all small or all capitals.
      std::string word;
      for (char ch : line + ' ') {
        if (is_letter(static_cast<unsigned char>(ch))) {
          word += ch;
          continue;
        }
        auto caps = std::count_if(word.begin(), word.end(),
                                  [](char c) { return is_capital(static_cast<unsigned char>(c)); });
        EXPECT_TRUE(caps == 0 || caps == static_cast<long>(word.size())) << n << ": " << utf8(word);
        word.clear();
      }
    }
}

}  // namespace
}  // namespace drux::content
