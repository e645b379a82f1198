// SPDX-License-Identifier: GPL-3.0-or-later
// The second built-in course as the learner meets it: every line typeable
// with the keys taught so far, the drills where the new keys come in, and
// the shape of the table the engine walks through.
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

// Reads the course text from the source tree, parses it once into a static that the tests share,
// and checks its lines as code page 852 bytes, one byte per character. Expected UTF-8 literals
// therefore pass through cp before a comparison, and course lines go back through to_utf8 for
// messages. The fixture stops a test when the text is missing, fails to parse or has the wrong
// number of records, so the loops can index by exercise number. Numbers in the code are
// course-local; shown adds 200 for messages.
constexpr int kExercises = 136;  // course-local; the learner sees 201 to 336

// Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string,
// which SetUp reports.
std::string read_source() {
  std::ifstream in(DRUX_SOURCE_DIR "/content/course2.txt", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Kept apart from the parse because the code page test compares the parsed lines with this raw
// UTF-8.
const std::string& source() {
  static const std::string text = read_source();
  return text;
}

const CourseParse& course() {
  static const CourseParse parsed = parse_course_text(source());
  return parsed;
}

std::string cp(std::string_view utf8) {
  return cp852::from_utf8(utf8);
}

// Shown number, for failure messages.
std::string shown(int local) {
  return std::to_string(local + 200);
}

// Takes a number counted from 1, with 137 as the closing record. A number outside the table makes
// at() throw instead of reading past the end.
const std::array<std::string, 3>& lines_of(int local) {
  return course().exercises.at(local - 1).lines;
}

// The accented letters lie outside a..z in code page 852, so they are looked up in a converted
// string.
bool is_lower(unsigned char c) {
  static const std::string extra = cp("čćđšž");
  return (c >= 'a' && c <= 'z') || extra.find(static_cast<char>(c)) != std::string::npos;
}
bool is_upper(unsigned char c) {
  static const std::string extra = cp("ČĆĐŠŽ");
  return (c >= 'A' && c <= 'Z') || extra.find(static_cast<char>(c)) != std::string::npos;
}

// The space added to the line flushes a word that ends it. Anything but a letter separates words,
// so "č-čp" gives "č" and "čp", and no empty word is returned.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  for (char ch : line + ' ') {
    auto c = static_cast<unsigned char>(ch);
    if (is_lower(c) || is_upper(c)) {
      w += ch;
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  return words;
}

class Course2 : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. The empty check comes first so that a
  // missing file gets its own message.
  void SetUp() override {
    ASSERT_FALSE(source().empty()) << "course2.txt not found";
    ASSERT_TRUE(course().ok) << course().error;
    ASSERT_EQ(course().exercises.size(), static_cast<size_t>(kExercises + 1));
  }
};

TEST_F(Course2, NumbersRunOnAndTheClosingRecordFollows) {
  for (int n = 1; n <= kExercises + 1; ++n) EXPECT_EQ(course().exercises[n - 1].number, n);
  const auto& closing = lines_of(kExercises + 1);
  EXPECT_EQ(closing[0], "");
  EXPECT_EQ(closing[1],
            cp("       Za nadaljevanje poženi program    DRUX3   (tretji del ?\?\?\?) !!!"));
  EXPECT_EQ(closing[2], "");
}

TEST_F(Course2, EveryLineFitsAndSurvivesTheCodePage) {
  // A character code page 852 lacks would come back as '?', which is itself
  // a taught mark, so compare each line with its source text.
  std::set<std::string> source_lines;
  std::istringstream in(source());
  // Lookups need the whole line to match, byte for byte; getline removes only the newline.
  for (std::string l; std::getline(in, l);) source_lines.insert(l);
  for (int n = 1; n <= kExercises; ++n) {
    for (const auto& line : lines_of(n)) {
      // Bytes equal columns here, since each character takes one byte in code page 852.
      EXPECT_GE(line.size(), 32u) << shown(n) << ": " << cp852::to_utf8(line);
      EXPECT_LE(line.size(), 70u) << shown(n) << ": " << cp852::to_utf8(line);
      EXPECT_TRUE(source_lines.count(cp852::to_utf8(line)))
          << shown(n) << ": " << cp852::to_utf8(line);
    }
  }
}

TEST_F(Course2, UsesOnlyKeysTaughtSoFar) {
  struct Step {
    int from;           // course-local exercise that introduces the keys
    const char* added;  // UTF-8
  };
  // Must stay sorted by exercise: the loop below moves a single pointer forward, and an entry out
  // of order would hold back all that follow.
  static const Step steps[] = {
      {1, " ,.abcdefghijklmnoprstuvzčABCDEFGHIJKLMNOPRSTUVZČ"},  // part 1 and the full stop
      {7, "šŠ"},
      {31, "žŽ"},
      {44, "ćđĆĐ"},  // with the names that carry them
      {51, "-"},
      {56, "wW"},
      {58, "xX"},
      {60, "yY"},
      {63, "qQ"},
      {65, "'"},
      {86, "10"},
      {88, "2"},
      {91, "3"},
      {96, "49"},
      {99, "58"},
      {102, "67"},
      {106, ";"},
      {107, ":"},
      {111, "!?"},
      {114, "()"},
      {116, "%"},
      {118, "/"},
      {129, "\""},
  };
  // Grows and never shrinks: exercise 86 adds both 1 and 0, and exercise 88 then has those as well
  // as 2.
  std::string allowed;
  const Step* next = steps;
  for (int n = 1; n <= kExercises; ++n) {
    while (next != std::end(steps) && next->from == n) allowed += cp((next++)->added);
    for (const auto& line : lines_of(n)) {
      for (char c : line) {
        EXPECT_NE(allowed.find(c), std::string::npos)
            << shown(n) << ": '" << cp852::to_utf8(std::string(1, c)) << "' not yet taught in "
            << cp852::to_utf8(line);
      }
    }
  }
}

TEST_F(Course2, CapitalsWholeWordsUntilShiftThenInitialsToo) {
  for (int n = 1; n <= kExercises; ++n) {
    if (n == 71 || n == 72) continue;  // the Shift drills themselves
    for (const auto& line : lines_of(n)) {
      for (const auto& w : words_of(line)) {
        // The cast matters where char is signed: č is 159 and would otherwise be negative.
        auto lower = [](char c) { return is_lower(static_cast<unsigned char>(c)); };
        auto upper = [](char c) { return is_upper(static_cast<unsigned char>(c)); };
        bool plain =
            std::all_of(w.begin(), w.end(), lower) || std::all_of(w.begin(), w.end(), upper);
        // w[0] is valid because words_of returns no empty words. "Ana" passes from exercise 73 on
        // and fails before it, while a lone "A" already counts as all capitals.
        bool initial = n >= 73 && upper(w[0]) && std::all_of(w.begin() + 1, w.end(), lower);
        EXPECT_TRUE(plain || initial) << shown(n) << ": " << cp852::to_utf8(w);
      }
    }
  }
}

TEST_F(Course2, OpeningDrillsStartTheirExercises) {
  static const std::pair<int, const char*> drills[] = {
      {7, "lol. čščš lol. čšjš"},
      {31, "čžčž čžjž"},
      {44, "čćjć čđjđ"},
      {51, "č-čp č-č-"},
      {56, "swsw swfw"},
      {58, "sxsx sxfx"},
      {60, "ayay ayfy"},
      {63, "aqaq aqfq"},
      {71, "jJa kKa lLa čČa"},
      {72, "fFč gGč dDč"},
      {86, "aq1 lo0"},
      {88, "aq2 aq2"},
      {91, "sw3 sw3"},
      {96, "de4 ki9"},
      {99, "fr5 ju8"},
      {102, "ft6 jz7"},
      {106, "kik; k,k;"},
      {107, "lol: l.l:"},
      {111, "aq1! čp'?"},
      {114, "ju8( ki9)"},
      {116, "fr5% fr5%"},
      {118, "ju7/ ju7/"},
      {129, "aq2\" aq2\""},
  };
  // With position 0, rfind can match only at the start of the line, so this is a prefix test; the
  // rest of the line is free.
  for (const auto& [n, drill] : drills)
    EXPECT_EQ(lines_of(n)[0].rfind(cp(drill), 0), 0u) << shown(n) << " should open with " << drill;
}

TEST_F(Course2, TwelveExercisesRepeatOneLineAndTheRestVary) {
  int tripled = 0;
  std::set<std::string> distinct;
  for (int n = 1; n <= kExercises; ++n) {
    const auto& l = lines_of(n);
    distinct.insert(l.begin(), l.end());
    bool all_same = l[0] == l[1] && l[1] == l[2];
    // Both flags are false when exactly two of the three lines agree, and that is what the check
    // below rejects.
    bool all_differ = l[0] != l[1] && l[1] != l[2] && l[0] != l[2];
    EXPECT_TRUE(all_same || all_differ) << shown(n) << " repeats a line only twice";
    tripled += all_same;
  }
  EXPECT_EQ(tripled, 12);
  // The 12 repeated exercises give one line each and the other 124 give three, 12 + 372 = 384.
  // Expecting 383 means that one line is shared between two exercises.
  EXPECT_EQ(distinct.size(), 383u);
  // The first š exercise starts the drill and moves on to words at once.
  EXPECT_NE(lines_of(7)[0], lines_of(7)[1]);
}

}  // namespace
}  // namespace drux::content
