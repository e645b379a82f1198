// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/file_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "content/exercise_file.h"
#include "platform/cp852.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using content::folder_files;
using content::pick_exercise_file;

constexpr std::uint8_t kNormal = 0x70;
constexpr std::uint8_t kHighlight = 0x0E;

std::string entry(const std::string& name) {
  std::string s = " " + name;
  s.resize(14, ' ');
  return s;
}

std::string numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "VAJA%03d.TXT", i);
  return name;
}

struct Picker : ::testing::Test {
  Harness h{programs::molva_profile()};
  std::filesystem::path folder = temp_folder("picker");
  void TearDown() override { std::filesystem::remove_all(folder); }

  void make_files(std::vector<std::string> names) {
    // Created out of order, so that the order on screen is the picker's.
    std::shuffle(names.begin(), names.end(), std::mt19937(3));
    for (auto& n : names) std::ofstream(folder / n) << "1 = 1 x\n";
  }
  // Runs the picker over the folder with these keys; a script that runs out
  // leaves the picker open to be looked at.
  std::string pick(std::initializer_list<int> keys) {
    for (int k : keys) h.backend.push_key(k);
    try {
      auto chosen = pick_exercise_file(h.con, folder_files(folder), 34, 3, kNormal, kHighlight);
      return chosen ? chosen->name : "";
    } catch (const platform::ScriptExhausted&) {
      return "<open>";
    }
  }
  void push_repeated(int key, int times) {
    for (int i = 0; i < times; ++i) h.backend.push_key(key);
  }

  // The list rows 4..23, columns 35..48.
  std::string list_row(int r) const { return h.text(35, 3 + r, 14); }
  bool row_is(int r, const std::string& name, std::uint8_t attribute) const {
    if (list_row(r) != entry(name)) return false;
    for (int c = 35; c <= 48; ++c)
      if (h.attr(c, 3 + r) != attribute) return false;
    return true;
  }
  void expect_frame_whole() const {
    EXPECT_EQ(h.ch(34, 3), 0xDA);
    EXPECT_EQ(h.ch(49, 3), 0xBF);
    EXPECT_EQ(h.ch(34, 24), 0xC0);
    EXPECT_EQ(h.ch(49, 24), 0xD9);
    for (int c = 35; c <= 48; ++c) {
      EXPECT_EQ(h.ch(c, 3), 0xC4) << c;
      EXPECT_EQ(h.ch(c, 24), 0xC4) << c;
    }
    for (int r = 4; r <= 23; ++r) {
      EXPECT_EQ(h.ch(34, r), 0xB3) << r;
      EXPECT_EQ(h.ch(49, r), 0xB3) << r;
      EXPECT_EQ(h.attr(49, r), kNormal) << r;
    }
  }
};

TEST_F(Picker, OneFileIsShownAndChosenWithEnter) {
  make_files({"DOMACA.TXT"});
  h.backend.push_key(keys::kEnter);
  auto chosen = pick_exercise_file(h.con, folder_files(folder), 34, 3, kNormal, kHighlight);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "DOMACA.TXT");
  EXPECT_EQ(chosen->host, folder / "DOMACA.TXT");
  EXPECT_TRUE(row_is(1, "DOMACA.TXT", kHighlight));
  EXPECT_EQ(list_row(2), std::string(14, ' '));
  expect_frame_whole();
  // The list window is left current: 15 columns, 20 rows inside the frame.
  auto s = h.con.get_console_state();
  EXPECT_EQ(s.left, 35);
  EXPECT_EQ(s.right, 49);
  EXPECT_EQ(s.top, 4);
  EXPECT_EQ(s.bottom, 23);
}

TEST_F(Picker, EscChoosesNothing) {
  make_files({"A.TXT", "B.TXT"});
  h.backend.push_keys({keys::kDown, keys::kEsc});
  EXPECT_FALSE(pick_exercise_file(h.con, folder_files(folder), 34, 3, kNormal, kHighlight));
}

TEST_F(Picker, TwentyFiveFilesScrollUnderAWholeFrame) {
  std::vector<std::string> names;
  for (int i = 1; i <= 25; ++i) names.push_back(numbered(i));
  make_files(names);

  // Up on the first name does nothing.
  EXPECT_EQ(pick({keys::kUp, keys::kUp}), "<open>");
  for (int r = 1; r <= 20; ++r)
    EXPECT_TRUE(row_is(r, numbered(r), r == 1 ? kHighlight : kNormal)) << r;
  expect_frame_whole();

  // Down to row 20, then once more: the list moves up by one line.
  push_repeated(keys::kDown, 19);
  EXPECT_EQ(pick({}), "<open>");
  EXPECT_TRUE(row_is(20, numbered(20), kHighlight));
  EXPECT_TRUE(row_is(1, numbered(1), kNormal));
}

TEST_F(Picker, DownOnTheLastRowScrollsAndUpOnTheFirstScrollsBack) {
  std::vector<std::string> names;
  for (int i = 1; i <= 25; ++i) names.push_back(numbered(i));
  make_files(names);

  push_repeated(keys::kDown, 20);
  EXPECT_EQ(pick({}), "<open>");
  for (int r = 1; r <= 20; ++r)
    EXPECT_TRUE(row_is(r, numbered(r + 1), r == 20 ? kHighlight : kNormal)) << r;
  expect_frame_whole();

  // Two lines down past the window, then back up to the first name: the
  // last two steps up move the list down again.
  push_repeated(keys::kDown, 21);
  push_repeated(keys::kUp, 21);
  EXPECT_EQ(pick({}), "<open>");
  EXPECT_TRUE(row_is(1, numbered(1), kHighlight));
  EXPECT_TRUE(row_is(2, numbered(2), kNormal));
  EXPECT_TRUE(row_is(20, numbered(20), kNormal));
  expect_frame_whole();
}

TEST_F(Picker, TwoHundredFilesAreAllReachable) {
  std::vector<std::string> names;
  for (int i = 1; i <= 200; ++i) names.push_back(numbered(i));
  make_files(names);
  // Every step down shows the selected name highlighted: on its row while
  // the window has room, then always on row 20.
  for (int step = 1; step < 200; step += 37) {
    push_repeated(keys::kDown, step);
    EXPECT_EQ(pick({}), "<open>");
    int row = std::min(step + 1, 20);
    EXPECT_TRUE(row_is(row, numbered(step + 1), kHighlight)) << step;
    if (row == 20) {
      EXPECT_TRUE(row_is(1, numbered(step + 1 - 19), kNormal)) << step;
    }
  }
  push_repeated(keys::kDown, 250);  // past the last name nothing moves
  EXPECT_EQ(pick({keys::kEnter}), numbered(200));
  EXPECT_TRUE(row_is(20, numbered(200), kHighlight));
  EXPECT_TRUE(row_is(19, numbered(199), kNormal));
  expect_frame_whole();
}

TEST_F(Picker, EmptyOrMissingFolderSaysSoAndWaitsForEnterOrEsc) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    Harness fresh{programs::molva_profile()};
    auto where = missing ? folder / "NI" : folder;
    for (int k : {int('a'), keys::kDown, keys::kUp, keys::kF1, missing ? keys::kEsc : keys::kEnter})
      fresh.backend.push_key(k);
    EXPECT_FALSE(pick_exercise_file(fresh.con, folder_files(where), 34, 3, kNormal, kHighlight));
    EXPECT_EQ(fresh.backend.keys_left(), 0u);
    EXPECT_EQ(fresh.text(35, 4, 14), "NE NAJDEM  *.*");
    EXPECT_EQ(fresh.attr(35, 4), kNormal);
    EXPECT_EQ(fresh.con.attribute(), 0x0F);
  }
}

TEST_F(Picker, ListsOrdinaryFilesSortedByteWise) {
  make_files({"b.txt", "B.TXT", "_X", "a", "Z9.TXT", "ČRKE.TXT", "ABCDEFGHIJKLMNOP.TXT"});
  std::filesystem::create_directories(folder / "MAPA");
  std::ofstream(folder / ".skrita") << "x";
  EXPECT_EQ(pick({keys::kDown, keys::kDown, keys::kDown, keys::kEnter}), "_X");
  std::vector<std::string> order = {"ABCDEFGHIJKLMNOP.TXT",
                                    "B.TXT",
                                    "Z9.TXT",
                                    "_X",
                                    "a",
                                    "b.txt",
                                    "\xAC"
                                    "RKE.TXT"};
  for (int r = 1; r <= 7; ++r)
    EXPECT_EQ(list_row(r), entry(order[static_cast<std::size_t>(r - 1)].substr(0, 13))) << r;
  EXPECT_EQ(list_row(8), std::string(14, ' '));
  expect_frame_whole();
}

TEST_F(Picker, LongNameIsCutOnScreenButChosenWhole) {
  make_files({"ZELO_DOLGO_IME_VAJE.TXT"});
  EXPECT_EQ(pick({keys::kEnter}), "ZELO_DOLGO_IME_VAJE.TXT");
  EXPECT_EQ(list_row(1), " ZELO_DOLGO_IM");
  expect_frame_whole();
}

// Host folders allow names no DOS folder could hold; on the last row a line
// end in one would scroll the list window, frame edge included.
TEST_F(Picker, ControlCharactersInANameShowAsGlyphs) {
  std::vector<std::string> names;
  for (int i = 1; i <= 19; ++i) names.push_back(numbered(i));
  names.push_back("Z\n\r\bQ\a.TXT");
  make_files(names);
  push_repeated(keys::kDown, 19);
  EXPECT_EQ(pick({keys::kEnter}), "Z\n\r\bQ\a.TXT");
  EXPECT_TRUE(row_is(20, "Z\n\r\bQ\a.TXT", kHighlight));
  EXPECT_TRUE(row_is(1, numbered(1), kNormal));
  EXPECT_EQ(h.backend.beeps(), 0);
  expect_frame_whole();
}

TEST_F(Picker, PatternSelectsNames) {
  make_files({"A.TXT", "B.DOC", "README", "c.txt"});
  auto names = [&](std::string_view pattern) {
    std::vector<std::string> found;
    for (const auto& f : folder_files(folder, pattern)) {
      EXPECT_EQ(f.host, folder / f.name);
      found.push_back(f.name);
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{"A.TXT", "B.DOC", "README", "c.txt"}));
  EXPECT_EQ(names("*.TXT"), (std::vector<std::string>{"A.TXT", "c.txt"}));
  EXPECT_TRUE(folder_files(std::nullopt).empty());
}

// Start-up's view: the exercises folder on drive C, the cursor hidden while
// the picker is open and shown again after it.
TEST(ChooseExerciseFile, PicksFromTheExercisesFolderOfDriveC) {
  Harness h{programs::molvkor_profile()};
  auto drive = temp_folder("choose");
  std::filesystem::create_directories(drive / "ZVK" / "VAJE");
  for (auto n : {"PRVA.TXT", "DRUGA.TXT", "TRETJA.TXT"})
    std::ofstream(drive / "ZVK" / "VAJE" / n) << "5 = 1 T\nh\nggg\nhhh\ngah\n";
  h.e.drives.roots['C'] = drive;
  if (!h.e.drives.resolve("C:\\ZVK\\VAJE").has_value()) {
    std::filesystem::remove_all(drive);
    GTEST_SKIP() << "drive mapping not available yet";
  }
  h.backend.push_keys({keys::kDown, keys::kEnter});
  auto chosen = content::choose_exercise_file(h.con, h.e.drives);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "PRVA.TXT");
  EXPECT_EQ(chosen->dos_path, "C:\\ZVK\\VAJE\\PRVA.TXT");
  EXPECT_TRUE(h.con.cursor_visible());
  EXPECT_FALSE(h.backend.presented_cursor_visible());
  EXPECT_EQ(h.text(35, 4, 14), entry("DRUGA.TXT"));
  EXPECT_TRUE(content::load_exercise_file(h.con, h.e.drives, *chosen, h.e.set));
  EXPECT_EQ(h.e.set.line(2), "hhh");
  std::filesystem::remove_all(drive);
}

// Host folders hold names no DOS folder could: UTF-8 with letters code page
// 852 lacks (two of them shown alike) and bytes that are not UTF-8. Every
// entry opens the very file it stands for, while the name kept for the
// screen and the statistics is the code page 852 one.
TEST(ChooseExerciseFile, EveryEntryOpensItsOwnHostFile) {
  auto drive = temp_folder("host-names");
  const auto vaje = drive / "ZVK" / "VAJE";
  std::filesystem::create_directories(vaje);
  struct Listed {
    std::string host, shown;
  };
  // In list order: by the shown names, alike ones by their host names.
  const std::vector<Listed> files = {
      {"中国.TXT", "??.TXT"},
      {"日本.TXT", "??.TXT"},
      {"A.TXT", "A.TXT"},
      {"L\xE8.TXT", "L\xE8.TXT"},  // Latin-1, shown as its bytes are in code page 852
      {"Čas.txt",
       "\xAC"
       "as.txt"},
  };
  for (std::size_t i = 0; i < files.size(); ++i)
    std::ofstream(vaje / files[i].host) << "3 = 1 T\nh\nvaja" << i << "\nb\nc\n";

  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].host);
    Harness h{programs::molvkor_profile()};
    h.e.drives.roots['C'] = drive;
    for (std::size_t k = 0; k < i; ++k) h.backend.push_key(keys::kDown);
    h.backend.push_key(keys::kEnter);
    auto chosen = content::choose_exercise_file(h.con, h.e.drives);
    ASSERT_TRUE(chosen);
    const int row = 4 + static_cast<int>(i);
    EXPECT_EQ(h.text(35, row, 14), entry(files[i].shown));
    EXPECT_EQ(h.attr(35, row), kHighlight);
    EXPECT_EQ(chosen->name, files[i].shown);
    EXPECT_EQ(chosen->dos_path, "C:\\ZVK\\VAJE\\" + files[i].shown);

    EXPECT_TRUE(content::load_exercise_file(h.con, h.e.drives, *chosen, h.e.set));
    EXPECT_EQ(h.e.set.line(1), "vaja" + std::to_string(i));
    EXPECT_EQ(h.e.set.guide_stage[1], 3);
  }
  std::filesystem::remove_all(drive);
}

TEST(ChooseExerciseFile, EscChoosesNoFile) {
  Harness h{programs::molva_profile()};
  h.backend.push_key(keys::kEsc);
  EXPECT_FALSE(content::choose_exercise_file(h.con, h.e.drives));
  EXPECT_TRUE(h.con.cursor_visible());
}

// A school's own files beside those of drive C: one sorted list, the
// school's file standing in for a shipped one of the same name, the
// learner's own for both; a missing folder adds nothing.
TEST(ChooseExerciseFile, TheSchoolsAndTheLearnersFoldersJoinDriveC) {
  const auto root = temp_folder("school");
  const auto shipped = root / "C" / "ZVK" / "VAJE", school = root / "etc", own = root / "own";
  for (const auto& f : {shipped, school, own}) std::filesystem::create_directories(f);
  auto write = [](const std::filesystem::path& file, const std::string& line) {
    std::ofstream(file, std::ios::binary) << "0 = 1 x\r\nx\r\n" << line << "\r\nb\r\nc\r\n";
  };
  write(shipped / "BESEDE.TXT", "shipped");
  write(shipped / "TIPKE.TXT", "shipped");
  write(school / "besede.txt", "school");  // the same name in other letters
  write(school / "RAZRED7.TXT", "school");
  write(school / ".skrita", "hidden");
  write(own / "TIPKE.TXT", "own");
  write(own / "MOJA.TXT", "own");
  const struct {
    std::vector<std::filesystem::path> more;
    std::vector<std::string> listed;
    std::vector<std::string> first_lines;
  } cases[] = {
      {{}, {"BESEDE.TXT", "TIPKE.TXT"}, {"shipped", "shipped"}},
      {{school, root / "missing"},
       {"RAZRED7.TXT", "TIPKE.TXT", "besede.txt"},
       {"school", "shipped", "school"}},
      {{school, own},
       {"MOJA.TXT", "RAZRED7.TXT", "TIPKE.TXT", "besede.txt"},
       {"own", "school", "own", "school"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.more.size());
    for (std::size_t i = 0; i < c.listed.size(); ++i) {
      Harness h{programs::molvkor_profile()};
      h.e.drives.roots['C'] = root / "C";
      for (std::size_t k = 0; k < i; ++k) h.backend.push_key(keys::kDown);
      h.backend.push_key(keys::kEnter);
      h.e.drives.exercise_folders = c.more;
      auto chosen = content::choose_exercise_file(h.con, h.e.drives);
      for (std::size_t k = 0; k < c.listed.size(); ++k)
        EXPECT_EQ(h.text(35, 4 + static_cast<int>(k), 14), entry(c.listed[k]));
      EXPECT_EQ(h.text(35, 4 + static_cast<int>(c.listed.size()), 14), std::string(14, ' '));
      ASSERT_TRUE(chosen);
      EXPECT_EQ(chosen->name, c.listed[i]);
      EXPECT_TRUE(content::load_exercise_file(h.con, h.e.drives, *chosen, h.e.set));
      EXPECT_EQ(h.e.set.line(1), c.first_lines[i]) << c.listed[i];
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace drux::test
