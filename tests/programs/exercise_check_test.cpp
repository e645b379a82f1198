// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/exercise_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/cp852_literal.h"

namespace drux::programs {
namespace {

// Two exercises with their own stages, as a teacher writes them.
constexpr std::string_view kRight =
    "5 - 2 Tipki G in H\r\n"
    "5 Vaja 1\r\n"
    "fgf jhj\r\n"
    "gaj hlad\r\n"
    "lahka saga\r\n"
    "\r\n"
    "20 Vaja 2\r\n"
    "  a1a s2s\r\n"  // an indent is not stored, and no fault
    "12 34\r\n"
    "leta 1991\r\n"
    "\x1A";

TEST(ExerciseCheck, RightFilesHaveNoFaults) {
  const std::string utf8 = "4 = 1 Šumniki\nVaja\nčaša\nšoba\nžaba\n";
  const std::string cp852 =
      "4 = 1 \xE6umniki\r\nVaja\r\n\x9F"
      "a\xE7"
      "a\r\nx\r\ny\r\n";
  // The scanning skips blanks, none included: a text may follow its number
  // at once.
  const std::string packed = "5-1Naslov\r\n6Vaja\r\na\r\nb\r\nc\r\n";
  for (std::string_view file :
       {kRight, std::string_view(utf8), std::string_view(cp852), std::string_view(packed)})
    EXPECT_TRUE(check_exercise_file(file).empty()) << file;
}

TEST(ExerciseCheck, EveryShippedFileIsRight) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(DRUX_SOURCE_DIR) / "data/ZVK/VAJE")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".TXT") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto faults = check_exercise_file(bytes);
    EXPECT_TRUE(faults.empty()) << entry.path() << ": " << faults.size()
                                << " faults, the first on line "
                                << (faults.empty() ? 0 : faults[0].line);
    ++files;
  }
  EXPECT_GT(files, 0);
}

// Each broken file: the lines of its faults, and a word each message has.
TEST(ExerciseCheck, EachFaultIsToldWithItsLine) {
  const std::string long_line(78, 'a');
  const struct {
    const char* what;
    std::string file;
    std::vector<std::pair<int, std::string>> faults;
  } cases[] = {
      {"empty", "\r\n  \r\n", {{1, "prazna"}}},
      {"no count", "5 - Naslov\nx\n", {{1, "glava datoteke"}}},
      {"no title", "5 = 1\nVaja\na\nb\nc\n", {{1, "naslova"}}},
      {"title on the next line", "\n\n5 = 1  \nVaja\na\nb\nc\n", {{3, "naslova"}}},
      {"count 0", "5 = 0 Nic\n", {{1, "0 ni med 1 in 100"}}},
      {"count 120", "5 = 120 Vec\n", {{1, "120 ni med 1 in 100"}}},
      {"stage of the file draws nothing", "17 = 1 X\nV\na\nb\nc\n", {{1, "17"}}},
      // The reader takes the header for the first line, and one line is
      // left over.
      {"header without a stage", "5 - 1 X\nVaja 1\na\nb\nc\n", {{2, "stopnjo"}, {5, "1 vrstic"}}},
      // The reader takes the next line for the header's text, and one line
      // is missing.
      {"header without its text", "5 - 1 X\n5\na\nb\nc\n", {{2, "besedila"}, {5, "sredi 1. vaje"}}},
      {"a shift, and a line too long as the reader takes it",
       "5 - 2 X\n1 V\na\nb\nc\nVaja 2\n" + long_line + "\nd\n",
       {{6, "stopnjo"}, {7, "78 znakov"}}},
      {"stage that draws nothing", "5 - 1 X\n16 V\na\nb\nc\n", {{2, "16"}}},
      {"a line too long", "5 = 1 X\nV\na\n" + long_line + "\nc\n", {{4, "78 znakov"}}},
      {"two lines too long",
       "5 = 1 X\nV\n" + long_line + "\nb\n" + long_line + "a\n",
       {{3, "78 znakov"}, {5, "79 znakov"}}},
      {"file ends early", "5 = 2 X\nV\na\nb\nc\nV\na\n", {{7, "sredi 2. vaje"}}},
      {"no second exercise", "5 = 2 X\nV\na\nb\nc\n", {{5, "pred 2. vajo"}}},
      {"lines after the last", "5 = 1 X\nV\na\nb\nc\n\nd\ne\n", {{7, "2 vrstic"}}},
      {"a letter code page 852 lacks", "5 = 1 X\nV\na\nb €\nc ž\n", {{4, "852"}}},
      {"faults of lines and of letters, in line order",
       "5 = 1 X\nV\n" + long_line + "\n€\nc\n",
       {{3, "78 znakov"}, {4, "852"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto faults = check_exercise_file(c.file);
    for (const auto& f : faults)
      EXPECT_FALSE(cp852::looks_like_utf8(f.what)) << "not code page 852: " << f.what;
    ASSERT_EQ(faults.size(), c.faults.size());
    for (std::size_t i = 0; i < faults.size(); ++i) {
      EXPECT_EQ(faults[i].line, c.faults[i].first) << faults[i].what;
      const std::string word = c.faults[i].second;
      EXPECT_NE(faults[i].what.find(word), std::string::npos) << faults[i].what;
    }
  }
}

}  // namespace
}  // namespace drux::programs
