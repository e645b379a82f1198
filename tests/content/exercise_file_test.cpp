// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/exercise_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "content/exercise_file_reader.h"
#include "content/file_picker.h"
#include "platform/cp852.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using content::placeholder_set;
using content::read_exercise_file;
using namespace std::string_literals;

// Exercise and line both count from 1, because entry 0 of the table comes before the exercises:
// placeholder(2, 3) is entry 3 * 1 + 3 = 6. The set is built once and shared between calls, and
// the result is a copy that a caller may keep.
std::string placeholder(int exercise, int line) {
  static const auto set = placeholder_set();
  return set.line(3 * (exercise - 1) + line);
}

TEST(Placeholders, HundredFramedExercisesWithTheirNumber) {
  auto set = placeholder_set();
  // 301 is entry 0 plus three lines for each of 100 exercises. The check is an ASSERT because the
  // loop below reads entries up to 300.
  ASSERT_EQ(set.exercise_lines.size(), 301u);
  // Entry 0 is 89 blanks wide, while the exercise lines are 77 wide.
  EXPECT_EQ(set.line(0), std::string(89, ' '));
  EXPECT_EQ(set.exercise_count, 100);
  EXPECT_FALSE(set.has_groups());
  for (int n = 1; n <= 100; ++n) {
    EXPECT_EQ(set.line(3 * n - 2), " *" + std::string(74, ' ') + "*");
    EXPECT_EQ(set.line(3 * n - 1),
              " *                      NEDEFINIRANO     BESEDILO                           *");
    const auto& third = set.line(3 * n);
    ASSERT_EQ(third.size(), 77u);
    // Numbers have at least two digits, so 7 gives "07" and starts at index 74, while 100 has
    // three digits and starts at index 73. Both end at index 75, which is column 76.
    std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    // The number ends in column 76, the frame closes in column 77.
    EXPECT_EQ(third.substr(76 - number.size(), number.size() + 1), number + "*") << n;
    EXPECT_EQ(third.substr(0, 2), " *");
    // The search starts behind the left frame at index 2, so this proves that nothing but blanks
    // stands between the frame and the number.
    EXPECT_EQ(third.find_first_not_of(' ', 2), 76 - number.size());
    EXPECT_EQ(set.guide_stage[static_cast<std::size_t>(n)], 0);
  }
}

// A small exercise file and what the reader must make of it: the listed
// lines and stages; every other exercise at or past `placeholders_from`
// keeps its placeholder lines, every unlisted stage is 0.
struct ReaderCase {
  // It becomes part of the test's name, so it must be unique and consist of letters and digits.
  std::string name;
  std::string file;
  // Entries of exercises below `placeholders_from` that are not listed here go unchecked; a
  // half-filled exercise therefore lists its leftover placeholder entries itself, unless
  // `placeholders_from` already covers it.
  std::map<int, std::string> lines;  // entry of exercise_lines -> text
  std::map<int, int> stages;         // exercise -> guide stage
  int placeholders_from;
};

// The end goes behind the last line too. Items given as plain literals stop at their first NUL, so
// a case that needs a NUL byte has to build its text another way.
std::string join(std::initializer_list<std::string_view> lines, std::string_view end = "\n") {
  std::string s;
  for (auto l : lines) {
    s += l;
    s += end;
  }
  return s;
}

std::string exercises_text(int count) {
  std::string s = "3 = " + std::to_string(count) + " Veliko vaj\n";
  for (int i = 1; i <= count; ++i) {
    s += "Vaja " + std::to_string(i) + "\n";
    for (int l = 1; l <= 3; ++l) s += "v" + std::to_string(i) + "." + std::to_string(l) + "\n";
  }
  return s;
}

std::vector<ReaderCase> reader_cases() {
  std::vector<ReaderCase> cases;
  // With "=" the 5 from the file header holds for all three exercises, and their headings "Prva",
  // "Druga" and "Tretja" are passed over. "dah" is the first text line of exercise 2, hence entry
  // 4.
  cases.push_back({"SameStageForAll",
                   join({"5 = 3 Tipki G in H", "Prva", "gg hh", "hag gah", "has gas", "Druga",
                         "dah", "ha ha", "gad", "Tretja", "sag", "hal", "gall"}),
                   {{1, "gg hh"}, {3, "has gas"}, {4, "dah"}, {9, "gall"}},
                   {{1, 5}, {2, 5}, {3, 5}},
                   4});
  // With "-" the stage comes from the number that opens each exercise's heading, which may be
  // indented, as the 20 is here.
  cases.push_back(
      {"StagePerExercise",
       join({"0 - 3 Po stopnjah", "6 nova R in U", "rrr uuu", "ruj", "ura", "7 nova E in I",
             "eee iii", "ime", "rije", "  20   številke", "123", "456", "7890"}),
       {{1, "rrr uuu"}, {4, "eee iii"}, {7, "123"}, {9, "7890"}},
       {{1, 6}, {2, 7}, {3, 20}},
       4});
  // Blank lines, including those made of spaces or a tab, may stand before the file header, before
  // a heading and between text lines without shifting any entry.
  cases.push_back(
      {"BlankLinesBetweenRecordsAreSkipped",
       join({"", "  ", "4 = 1 Naslov", "", "Glava", "\t", "ena", "", "   ", "", "dve", "", "tri"}),
       {{1, "ena"}, {2, "dve"}, {3, "tri"}},
       {{1, 4}},
       2});
  cases.push_back({"IndentIsDroppedTrailingBlanksKept",
                   join({"1 = 1 x", "h", "    zamaknjeno  ", "\t\tz tabulatorjem", "konec   "}),
                   {{1, "zamaknjeno  "}, {2, "z tabulatorjem"}, {3, "konec   "}},
                   {{1, 1}},
                   2});
  // The number, the mode sign and the count are found across line ends. The title is what remains
  // of the line that holds the count, so "h" is already the heading of exercise 1.
  cases.push_back({"HeadersMaySpreadOverLines",
                   join({"  7", "", "=", "  1   Naslov", "h", "a", "b", "c"}),
                   {{1, "a"}, {2, "b"}, {3, "c"}},
                   {{1, 7}},
                   2});
  // A file header without a title takes the next line as its title, and
  // every record after it moves up by one line.
  cases.push_back(
      {"HeaderEndingAfterItsNumberBorrowsTheNextLine",
       join({"5 = 2", "Glava 1", "a1", "b1", "c1", "Glava 2", "a2", "b2", "c2"}),
       {{1, "b1"}, {2, "c1"}, {3, "Glava 2"}, {4, "b2"}, {5, "c2"}, {6, placeholder(2, 3)}},
       {{1, 5}, {2, 5}},
       3});
  // After the lone 8, "vvv" is taken as the heading's title, so the texts of exercise 1 are "mmm",
  // "vim" and "9 naslednja". Exercise 2 then finds "ccc" where its heading should be; having no
  // number, that becomes its first text line, and its stage stays 0.
  cases.push_back({"ExerciseHeaderWithOnlyANumberBorrowsTheNextLine",
                   join({"0 - 2 T", "8", "vvv", "mmm", "vim", "9 naslednja", "ccc"}),
                   {{1, "mmm"},
                    {2, "vim"},
                    {3, "9 naslednja"},
                    {4, "ccc"},
                    {5, placeholder(2, 2)},
                    {6, placeholder(2, 3)}},
                   {{1, 8}},
                   3});
  // Without its number a header line is read as the first text line, and
  // the exercise keeps the stage it had (for exercise 1, the file header's).
  cases.push_back(
      {"ExerciseHeaderWithoutNumberIsReadAsText",
       join({"11 - 2 T", "brez stopnje", "bbb", "nnn", "12 s stopnjo", "ttt", "zzz", "tz"}),
       {{1, "brez stopnje"}, {2, "bbb"}, {3, "nnn"}, {4, "ttt"}, {6, "tz"}},
       {{1, 11}, {2, 12}},
       3});
  // The table holds 100 exercises, so the records of exercises 101 to 120 are left unread. With
  // `placeholders_from` at 101 no placeholder is expected anywhere.
  cases.push_back({"CountAbove100FillsTheTableAndStops",
                   exercises_text(120),
                   {{1, "v1.1"}, {150, "v50.3"}, {298, "v100.1"}, {300, "v100.3"}},
                   {},
                   101});
  // This fills in the case pushed last, so it must directly follow that push_back.
  for (int i = 1; i <= 100; ++i) cases.back().stages[i] = 3;
  // Exercise 1 takes the stage from the file header even when no exercise is announced, so 7 is
  // expected although all text lines stay placeholders.
  cases.push_back({"CountZeroReadsNoExercise",
                   join({"7 = 0 Prazno", "Glava", "a", "b", "c"}),
                   {},
                   {{1, 7}},
                   1});
  cases.push_back({"NegativeCountReadsNoExercise",
                   join({"7 = -4 Prazno", "Glava", "a", "b", "c"}),
                   {},
                   {{1, 7}},
                   1});
  cases.push_back(
      {"MissingHeaderReadsNothing", join({"Vaja brez glave", "Glava", "a", "b", "c"}), {}, {}, 1});
  // The 5 and the "=" are readable here, yet exercise 1 keeps stage 0: a header takes effect once
  // all three of its parts have been read.
  cases.push_back(
      {"HeaderWithoutCountReadsNothing", join({"5 = Naslov", "Glava", "a", "b", "c"}), {}, {}, 1});
  cases.push_back({"HeaderWithoutModeReadsNothing", "  12  \n\n", {}, {}, 1});
  cases.push_back({"EmptyFile", "", {}, {}, 1});
  // A file that ends early: the last reads store nothing; "=" has given the
  // announced exercises their stage already.
  cases.push_back({"FileEndingEarlyKeepsPlaceholders",
                   join({"9 = 3 T", "Glava", "ccc", ",,,", "cc", "Glava", "cic"}),
                   {{1, "ccc"},
                    {2, ",,,"},
                    {3, "cc"},
                    {4, "cic"},
                    {5, placeholder(2, 2)},
                    {6, placeholder(2, 3)}},
                   {{1, 9}, {2, 9}, {3, 9}},
                   3});
  // What is cut off a long line is dropped and does not turn up as the next line: after 77 times
  // "a" the "bcd" is gone and entry 2 holds the "b" line. Entry 0 holds the heading read last, so
  // the long "Glava ggg" has been replaced by the "Glava" of exercise 2.
  cases.push_back({"LongLinesKeepTheirFirst77",
                   "1 = 2 " + std::string(120, 't') + "\nGlava " + std::string(200, 'g') + "\n" +
                       std::string(77, 'a') + "bcd\n" + std::string(78, 'b') + "\nc\n" +
                       "Glava\nd\ne\nf\n",
                   {{0, "Glava"},
                    {1, std::string(77, 'a')},
                    {2, std::string(77, 'b')},
                    {3, "c"},
                    {4, "d"},
                    {6, "f"}},
                   {{1, 1}, {2, 1}},
                   3});
  // The CR belongs to the line end and is removed, but the two blanks before it stay. A line
  // holding just CR LF counts as blank.
  cases.push_back({"DosTextWithCtrlZ",
                   join({"5 = 1 T", "Glava", "prva  ", "", "druga", "tretja"}, "\r\n") + "\x1A",
                   {{1, "prva  "}, {2, "druga"}, {3, "tretja"}},
                   {{1, 5}},
                   2});
  // The byte order mark must be gone before the header's number is read. Characters that code page
  // 852 lacks, here the euro sign and the quarter, turn into "?". The expected text is split into
  // pieces because a hex escape would otherwise swallow a following letter such as "a" as another
  // digit.
  cases.push_back({"Utf8IsConvertedToCodePage852",
                   "\xEF\xBB\xBF" + join({"13 = 1 Šumniki", "Glava", "čaša šoja žaba", "ČŠŽĆĐ ćđ",
                                          "cena 5 € ali ¼"}),
                   {{1,
                     "\x9F"
                     "a\xE7"
                     "a \xE7oja \xA7"
                     "aba"},
                    {2, "\xAC\xE6\xA6\x8F\xD1 \x86\xD0"},
                    {3, "cena 5 ? ali ?"}},
                   {{1, 13}},
                   2});
  // 0x9F cannot begin a UTF-8 character, so the text does not pass for UTF-8 and its bytes reach
  // the table unchanged, 0xFF included.
  cases.push_back({"CodePage852IsTakenAsItIs",
                   "13 = 1 T\nGlava\n\x9F"
                   "a\xE7"
                   "a\n\xE6\x85\n\xFF"
                   "a\n",
                   {{1,
                     "\x9F"
                     "a\xE7"
                     "a"},
                    {2, "\xE6\x85"},
                    {3,
                     "\xFF"
                     "a"}},
                   {{1, 13}},
                   2});
  // The NUL becomes a blank, while the bytes 7 and 8 stay as they are. The s suffix is needed so
  // that the string keeps its full length past the NUL.
  cases.push_back({"ControlCharactersAreData",
                   "5 = 1 T\nGlava\nab\0cd\n\x07\x08"
                   "x\nlast\r\n"s,
                   {{1, "ab cd"},
                    {2,
                     "\x07\x08"
                     "x"},
                    {3, "last"}},
                   {{1, 5}},
                   2});
  // As in DOS text mode, the first Ctrl+Z ends the file wherever it stands:
  // on a line of its own it would otherwise be a line no key can type.
  cases.push_back({"CtrlZOnALineOfItsOwnEndsTheFile",
                   join({"5 = 2 T", "Glava", "a", "b", "c", "\x1A", "Glava", "d", "e", "f"}),
                   {{1, "a"}, {3, "c"}},
                   {{1, 5}, {2, 5}},
                   2});
  cases.push_back(
      {"CtrlZFirstLeavesNothing", "\x1A" + join({"5 = 1 T", "Glava", "a", "b", "c"}), {}, {}, 1});
  // What follows the Ctrl+Z cannot make a UTF-8 file look like code page 852.
  cases.push_back({"BytesAfterCtrlZDoNotDecideTheEncoding",
                   join({"5 = 1 T", "Glava", "čaj", "b", "c"}) + "\x1A\xFF\xFE",
                   {{1,
                     "\x9F"
                     "aj"},
                    {2, "b"},
                    {3, "c"}},
                   {{1, 5}},
                   2});
  // The part before the Ctrl+Z is still stored, and "cd", "x" and "y" are not. With
  // `placeholders_from` at 1, entries 2 and 3 must keep their placeholders.
  cases.push_back({"CtrlZInsideALineEndsTheFileThere",
                   join({"5 = 1 T", "Glava",
                         "ab\x1A"
                         "cd",
                         "x", "y"}),
                   {{1, "ab"}},
                   {{1, 5}},
                   1});
  // A CR without an LF behind it does not end a line, so "ab" and "cd" stay together in entry 1.
  cases.push_back({"LoneCarriageReturnStaysInTheLine",
                   "5 = 1 T\nGlava\nab\rcd\nx\ny\n",
                   {{1, "ab\rcd"}, {2, "x"}, {3, "y"}},
                   {{1, 5}},
                   2});
  // Both numbers stop at 32767 instead of wrapping around. The count then covers the whole table,
  // so all 100 exercises get that stage, although the file has text for just the first.
  cases.push_back({"HugeNumbersStayInSixteenBits",
                   join({"99999 = 99999999999999999999 T", "Glava", "a", "b", "c"}),
                   {{1, "a"}, {3, "c"}},
                   {},
                   2});
  for (int i = 1; i <= 100; ++i) cases.back().stages[i] = 32767;
  return cases;
}

// Test names carry the printed parameter: its name, not its bytes, which
// differ from run to run.
void PrintTo(const ReaderCase& c, std::ostream* os) {
  *os << c.name;
}

// The plain TEST(Reader, ...) tests below can share this name, because the parameterized ones run
// under the suite name Fixtures/Reader.
class Reader : public ::testing::TestWithParam<ReaderCase> {};

// Each case starts from a fresh placeholder set, so whatever the reader leaves alone can be
// recognised afterwards.
TEST_P(Reader, ReadsTheFileAsTheFormattedInputWould) {
  const auto& c = GetParam();
  auto set = placeholder_set();
  read_exercise_file(set, c.file);
  ASSERT_EQ(set.exercise_lines.size(), 301u);
  for (auto& [entry, text] : c.lines) EXPECT_EQ(set.line(entry), text) << "entry " << entry;
  for (int n = 1; n <= 100; ++n) {
    // Stages are checked for all 100 exercises, so one set by mistake on an unlisted exercise
    // fails the case.
    auto want = c.stages.count(n) ? c.stages.at(n) : 0;
    EXPECT_EQ(set.guide_stage[static_cast<std::size_t>(n)], want) << "stage of " << n;
    if (n < c.placeholders_from) continue;
    for (int l = 1; l <= 3; ++l) {
      int entry = 3 * (n - 1) + l;
      // A listed entry was compared above. It may lie in an exercise at or past
      // `placeholders_from`, as entry 4 does in the case of the file that ends early.
      if (c.lines.count(entry)) continue;
      EXPECT_EQ(set.line(entry), placeholder(n, l)) << "entry " << entry;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Reader, ::testing::ValuesIn(reader_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Reader, ExerciseFourAfterThreeShowsItsNumber) {
  auto set = placeholder_set();
  read_exercise_file(set,
                     join({"5 = 3 T", "h", "a", "b", "c", "h", "d", "e", "f", "h", "g", "h", "i"}));
  // Entry 12 is the third line of exercise 4, the first exercise the file does not reach. Index 74
  // is column 75, where a two-digit number starts.
  EXPECT_EQ(set.line(12).substr(74), "04*");
  EXPECT_EQ(set.line(9), "i");
  EXPECT_EQ(content::file_guide_stage(set, 4), 0);
  EXPECT_EQ(content::file_guide_stage(set, 3), 5);
}

// Odd rounds get a header whose count is the round number: round 41 starts with "11 = 41 " and
// round 43 with "13 - 43 ". Later rounds announce more than 100 exercises, which tests the table's
// end as well.
TEST(Reader, BinaryInputNeverBreaksTheTable) {
  // The fixed seed yields the same bytes on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 4000), '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    // Some rounds look like a header so that the records get read.
    if (round % 2)
      bytes = std::to_string(round % 30) + (round % 4 == 1 ? " = " : " - ") +
              std::to_string(round) + " " + bytes;
    auto set = placeholder_set();
    read_exercise_file(set, bytes);
    ASSERT_EQ(set.exercise_lines.size(), 301u);
    // The limit is 89 and not 77 because entry 0 keeps its 89 blanks when no heading is read.
    EXPECT_LE(set.line(0).size(), 89u);
    for (int i = 1; i <= 300; ++i) {
      const auto& line = set.line(i);
      // Blank lines are skipped and unread entries keep their placeholders, so no entry may end up
      // empty.
      EXPECT_FALSE(line.empty());
      EXPECT_LE(line.size(), 77u);
      EXPECT_EQ(line.find('\0'), std::string::npos);
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
  }
}

// ---- Loading through the drives.

struct Loader : ::testing::Test {
  Harness h{programs::molva_profile()};
  std::filesystem::path drive = temp_folder("load");
  void SetUp() override {
    std::filesystem::create_directories(drive / "ZVK" / "VAJE");
    // Drive C now leads to the temporary folder, which TearDown deletes with everything a test put
    // there.
    h.e.drives.roots['C'] = drive;
  }
  void TearDown() override { std::filesystem::remove_all(drive); }
  // No test creates X.TXT. This asks whether a path in the exercise folder can be mapped to the
  // host at all; the tests that use it skip themselves if it cannot.
  bool drives_resolve() { return h.e.drives.resolve("C:\\ZVK\\VAJE\\X.TXT").has_value(); }
  // Just the DOS path is filled in, so the file has to be found through the drives. The exercises
  // go into the harness's own set, which the tests inspect afterwards.
  bool load(const std::string& dos_path) {
    return content::load_exercise_file(h.con, h.e.drives, {"", dos_path, {}}, h.e.set);
  }
};

TEST_F(Loader, UnopenableFileIsReportedOnRow24) {
  // This window ends at row 23, so the message expected on row 24 lies outside it.
  h.con.set_window(35, 4, 49, 23);
  h.con.set_attribute(0x0E);
  EXPECT_FALSE(load("C:\\ZVK\\VAJE\\NI.TXT"));
  // The text before the path is 46 characters and the path 18, which makes the 64 cells read from
  // column 2.
  EXPECT_EQ(h.text(2, 24, 64),
            "NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>C:\\ZVK\\VAJE\\NI.TXT");
  EXPECT_EQ(h.ch(1, 24), ' ');
  // A failed load must leave the exercises as they were.
  EXPECT_EQ(h.e.set.exercise_lines, placeholder_set().exercise_lines);
}

// A FIFO or a folder under an exercise file's name is a file that cannot be
// opened; the FIFO, which has no writer, is not waited on.
TEST_F(Loader, AFileThatIsNotARegularFileIsUnopenable) {
  // If the FIFO were not created, the load would fail merely because the file is missing and the
  // check below would prove nothing; hence the ASSERT.
  ASSERT_EQ(mkfifo((drive / "ZVK" / "VAJE" / "CEV.TXT").c_str(), 0600), 0);
  std::filesystem::create_directory(drive / "ZVK" / "VAJE" / "MAPA.TXT");
  for (const char* name : {"CEV.TXT", "MAPA.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(load(std::string("C:\\ZVK\\VAJE\\") + name));
    EXPECT_EQ(h.text(2, 24, 46), "NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>");
  }
}

// A host path can be far longer than any DOS path. The message takes row 24
// from column 2 and row 25 up to the screen's last cell, whose writing would
// scroll the status line on row 1 away; a longer path is cut there.
TEST_F(Loader, UnopenableLongPathStaysOnTheLastTwoRows) {
  const std::string text = "NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>";
  const std::vector<std::string> names = {
      std::string(17, 'A') + ".TXT",  // the message ends in column 80 of row 24
      std::string(96, 'B') + ".TXT",  // ... in column 79 of row 25
      std::string(97, 'C') + ".TXT",  // one more would reach the last cell
      std::string(240, 'D') + ".TXT",
      std::string(60, 'E') + "\n\n\r\b\a.TXT",  // a line end on row 25 would scroll
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.size());
    // A fresh screen for each name keeps the remains of a longer message from showing behind a
    // shorter one.
    Harness fresh{programs::molva_profile()};
    fresh.con.set_window(1, 1, 80, 25);
    fresh.con.goto_xy(1, 1);
    fresh.con.put_string("STATUS");
    fresh.con.set_window(35, 4, 49, 23);  // the picker's list window is current
    const std::string path = "C:\\ZVK\\VAJE\\" + name;
    EXPECT_FALSE(
        content::load_exercise_file(fresh.con, fresh.e.drives, {name, path, {}}, fresh.e.set));

    EXPECT_EQ(fresh.text(1, 1, 6), "STATUS");
    // Columns 2 to 80 of row 24 and all 80 of row 25 make 159 cells. The message may fill 158 of
    // them, as the last cell has to stay blank.
    const std::string shown = fresh.text(2, 24, 79) + fresh.text(1, 25, 80);
    const std::string message = text + path;
    if (message.size() <= 158) {
      // The name made of "E" comes here with 46 + 12 + 69 = 127 characters. Its control characters
      // must each fill a cell like any other character instead of moving the cursor.
      EXPECT_EQ(shown, message + std::string(159 - message.size(), ' '));
    } else {
      EXPECT_EQ(shown, message.substr(0, 158) + ' ');
    }
    // The name with "\a" in it must not sound the bell.
    EXPECT_EQ(fresh.backend.beeps(), 0);
  }
}

TEST_F(Loader, ReadsTheChosenFile) {
  if (!drives_resolve()) GTEST_SKIP() << "drive mapping not available yet";
  // Binary mode writes the CR LF pairs and the Ctrl+Z exactly as given. The stream is a temporary,
  // so the file is closed at the end of this statement, before load reads it.
  std::ofstream(drive / "ZVK" / "VAJE" / "PRVA.TXT", std::ios::binary)
      << "6 = 1 Naslov\r\nGlava\r\nrrr\r\nuuu\r\nruj\r\n\x1A";
  EXPECT_TRUE(load("C:\\ZVK\\VAJE\\PRVA.TXT"));
  EXPECT_EQ(h.e.set.line(1), "rrr");
  EXPECT_EQ(h.e.set.line(3), "ruj");
  EXPECT_EQ(h.e.set.guide_stage[1], 6);
  EXPECT_EQ(h.e.set.line(4), placeholder(2, 1));
}

TEST_F(Loader, AFolderCannotBeLoaded) {
  if (!drives_resolve()) GTEST_SKIP() << "drive mapping not available yet";
  std::filesystem::create_directories(drive / "ZVK" / "VAJE" / "MAPA");
  EXPECT_FALSE(load("C:\\ZVK\\VAJE\\MAPA"));
  EXPECT_EQ(h.text(2, 24, 46), "NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>");
}

// ---- The exercise files shipped on drive C.

std::string file_bytes(const std::filesystem::path& p) {
  // Binary mode keeps the CR bytes, which the line end checks below depend on.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The non-empty lines of a DOS text file, without their indent: what a
// teacher sees as the records.
std::vector<std::string> records(const std::string& bytes) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find("\r\n", start);
    // The last line may lack its CR LF and then runs to the end of the bytes. The step by two
    // below lands past the end, and the loop stops.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos) rows.push_back(line.substr(first));
    start = end + 2;
  }
  return rows;
}

// The expected table is worked out here from the raw lines, independently of the reader, and then
// compared with what the reader stores.
TEST(ShippedExerciseFiles, EveryFileReadsAsItsTeacherLaidItOut) {
  const std::filesystem::path folder = std::filesystem::path(DRUX_SOURCE_DIR) / "data/ZVK/VAJE";
  // The files the picker offers.
  const auto files = content::folder_files(folder);
  for (const auto& [name, host] : files) {
    SCOPED_TRACE(name);
    // Twelve characters are the longest DOS name: eight, a dot and three.
    EXPECT_LE(name.size(), 12u);
    const std::string bytes = file_bytes(host);

    // Code page 852 with CR LF line ends, as the programs always had them.
    EXPECT_FALSE(cp852::looks_like_utf8(bytes));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "byte " << i;
      } else if (bytes[i] == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "byte " << i;
      } else {
        // Bytes above 127 would be negative where char is signed, so they are compared as
        // unsigned. The limit also rules out tabs and a closing Ctrl+Z in these files.
        EXPECT_GE(static_cast<unsigned char>(bytes[i]), 32) << "byte " << i;
      }
    }

    const auto rows = records(bytes);
    ASSERT_FALSE(rows.empty());
    int first_stage = 0, count = 0;
    char mode = 0;
    ASSERT_EQ(std::sscanf(rows[0].c_str(), " %d %c %d", &first_stage, &mode, &count), 3);
    ASSERT_GE(count, 1);
    ASSERT_LE(count, 100);
    // One file header, then a heading and three text lines per exercise. The row numbers computed
    // below rely on this, so a mismatch has to end the test here.
    ASSERT_EQ(rows.size(), 1u + 4u * static_cast<std::size_t>(count));

    auto set = placeholder_set();
    read_exercise_file(set, bytes);
    for (int i = 1; i <= 100; ++i) {
      const auto stage = set.guide_stage[static_cast<std::size_t>(i)];
      for (int l = 1; l <= 3; ++l) {
        const int at = 3 * (i - 1) + l;
        if (i > count) {
          EXPECT_EQ(set.line(at), placeholder(i, l)) << "exercise " << i;
          continue;
        }
        const auto& text = set.line(at);
        EXPECT_EQ(text, rows[static_cast<std::size_t>(4 * (i - 1) + 1 + l)]) << "exercise " << i;
        EXPECT_LE(text.size(), 77u);
        EXPECT_EQ(text.find("NEDEFINIRANO"), std::string::npos);
      }
      if (i > count) {
        EXPECT_EQ(stage, 0) << "exercise " << i;
        continue;
      }
      const auto& header = rows[static_cast<std::size_t>(4 * (i - 1) + 1)];
      // With "=" the file header's stage holds for every exercise announced. Otherwise atoi takes
      // the number at the start of the heading and ignores the title behind it.
      EXPECT_EQ(stage, mode == '=' ? first_stage : std::atoi(header.c_str())) << "exercise " << i;
      EXPECT_TRUE((stage >= 0 && stage <= 15) || stage == 20 || stage == 21)
          << "exercise " << i << " has no keyboard drawing: " << stage;
    }
  }
  // If the folder yielded no files, the loop above would check nothing and still pass; this makes
  // that a failure.
  EXPECT_GE(files.size(), 8u);
}

}  // namespace
}  // namespace drux::test
