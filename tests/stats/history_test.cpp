// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/history.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// A code page 852 literal as a string of its own (made by a call: clang
// must not fold it into a constant).
std::string str(std::string_view text) {
  return std::string(text);
}

namespace fs = std::filesystem;
using namespace stats;

// Binary mode keeps the \r\n of the rows as they stand on disk. A file that cannot be opened reads
// as an empty string.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, so the text is flushed and the file
// closed by the end of the statement, before the code under test opens it.
void write_all(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The moment is fixed at 25 December 2026, 14:03:27, the day query() takes as today, so rows made
// from it fall inside the reader's window. The last time figure, 55, shows up in no expected row:
// rows carry whole seconds.
HistoryStamp stamp(std::string learner = "Ana", int exercise = 12, std::string account = "") {
  return {{25, 12, 2026},     {14, 3, 27, 55}, "DRUX",
          std::move(learner), exercise,        std::move(account)};
}

TEST(HistoryRows, ExerciseRowCarriesTheStatisticsPageFigures) {
  struct Case {
    const char* what;
    HistoryStamp stamp;
    ExerciseFigures figures;
    // The net speed is the one derived column. The expected figures fit gross - 25 * errors /
    // minutes: 300.0 with 2 errors in 30 seconds gives 300 - 50 / 0.5 = 200.0, and 9.99 with 1
    // error in 60.04 seconds gives -15.0. The row of zero seconds expects 0.0.
    std::string row;
  };
  const std::vector<Case> cases = {
      {"a course exercise: no file name",
       stamp(),
       {1, 150, 2, 30.0, 300.0, ""},
       "2026-12-25,14:03:27,DRUX,Ana,12,1,150,2,30.0,300.0,200.0,,\r\n"},
      {"the account that ran the program last",
       stamp("Ana", 12, "ana"),
       {1, 150, 2, 30.0, 300.0, ""},
       "2026-12-25,14:03:27,DRUX,Ana,12,1,150,2,30.0,300.0,200.0,,ana\r\n"},
      {"an account a spreadsheet would take for a formula, as text",
       stamp("Ana", 12, "-x"),
       {1, 150, 2, 30.0, 300.0, ""},
       "2026-12-25,14:03:27,DRUX,Ana,12,1,150,2,30.0,300.0,200.0,,\"'-x\"\r\n"},
      {"net speed below zero, one decimal everywhere",
       {{1, 2, 2027}, {9, 5, 7, 0}, "MOLVKOR", "Ana", 3, ""},
       {6, 10, 1, 60.04, 9.99, "VAJE1.TXT"},
       "2027-02-01,09:05:07,MOLVKOR,Ana,3,6,10,1,60.0,10.0,-15.0,VAJE1.TXT,\r\n"},
      {"names in UTF-8, quoted where they hold a blank, comma or quote",
       {{25, 12, 2026}, {14, 3, 27, 0}, "MOLVA", str("Žan \"Čuk\", 3.a"_cp), 7, ""},
       {2, 60, 0, 0.0, 0.0, str("MOJE VAJE,Š.TXT"_cp)},
       "2026-12-25,14:03:27,MOLVA,\"Žan \"\"Čuk\"\", 3.a\",7,2,60,0,0.0,0.0,0.0,"
       "\"MOJE VAJE,Š.TXT\",\r\n"},
      {"a skipped login keeps its name",
       stamp(str("* neprijavljen uporabnik *"_cp), 201),
       {5, 1, 0, 1.0, 60.0, ""},
       "2026-12-25,14:03:27,DRUX,\"* neprijavljen uporabnik *\",201,5,1,0,1.0,60.0,60.0,,\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exercise_row(c.stamp, c.figures), c.row);
  }
}

TEST(HistoryRows, CharacterRowQuotesABlankACommaAndAQuote) {
  // Out of the braced list below, where clang 14 would fold them.
  const char small_c = "č"_cp.bytes[0], guillemet = "»"_cp.bytes[0];
  struct Case {
    CharFigures figures;
    std::string tail;  // after the five common columns
  };
  // A key without a median leaves its field empty but keeps the comma, so the account stays in the
  // last column.
  const std::vector<Case> cases = {
      {{'f', 40, 2, 180}, "f,40,2,180"},         {{' ', 30, 0, 95}, "\" \",30,0,95"},
      {{',', 3, 1, std::nullopt}, "\",\",3,1,"}, {{'"', 1, 0, 400}, "\"\"\"\",1,0,400"},
      {{small_c, 0, 5, std::nullopt}, "č,0,5,"}, {{guillemet, 1, 0, 7}, "»,1,0,7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(char_row(stamp(), c.figures), "2026-12-25,14:03:27,DRUX,Ana,12," + c.tail + ",\r\n");
  // The account goes behind the median, the last of ten columns. The loop above has no account and
  // so expects a bare comma there.
  EXPECT_EQ(char_row(stamp("Ana", 12, "ana"), {'f', 40, 2, 180}),
            "2026-12-25,14:03:27,DRUX,Ana,12,f,40,2,180,ana\r\n");
}

// The numbers passed to the tally are moments, not durations: f at 150 after j at 0 makes an
// interval of 150 ms. The first key, j, has nothing to be measured from and so gets no median.
TEST(HistoryRows, CharFiguresListWhatTheTallySawInCodeOrder) {
  KeyTally t;
  t.count_hit('j', 0);
  t.count_hit('f', 150);
  t.count_miss("č"_cp.bytes[0], 300);
  const auto figures = char_figures(t);
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[0].ch, 'f');
  EXPECT_EQ(figures[0].median_ms, 150u);
  EXPECT_EQ(figures[1].ch, 'j');
  EXPECT_FALSE(figures[1].median_ms);
  // The code of č lies above 0x7F. It comes last only if codes are compared as unsigned; as a
  // signed char it would be negative and sort before f.
  EXPECT_EQ(figures[2].ch, "č"_cp.bytes[0]);
  EXPECT_EQ(figures[2].misses, 1u);
}

TEST(History, IsOffOnlyForZero) {
  EXPECT_TRUE(history_enabled(nullptr));
  EXPECT_TRUE(history_enabled(""));
  EXPECT_TRUE(history_enabled("1"));
  // The whole text must be "0". Neither its first character nor its value as a number decides.
  EXPECT_TRUE(history_enabled("00"));
  EXPECT_FALSE(history_enabled("0"));
}

// --- Safe to share -------------------------------------------------------------

// A spreadsheet's reading of one CSV line, written here from RFC 4180 and
// the rule spreadsheets apply to a cell's text: a cell that begins with
// an apostrophe is text and shows without it; one that begins with =, +,
// -, @, TAB or CR is a formula.
struct SheetCell {
  // The cell's text after the quoting is undone and one leading apostrophe is dropped.
  std::string shown;
  bool formula = false;
};

std::vector<SheetCell> spreadsheet_cells(std::string_view line) {
  // One cell exists from the start, so an empty line has one cell and a comma at the end of a line
  // opens an empty last one. The cell counts asserted below rely on that.
  std::vector<SheetCell> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote stands for one, and the second is stepped over. For the field
    // \"\"\"\" the first quote opens, the next two add one quote to the text, and the fourth
    // closes. This test must come before the plain toggle below.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back().shown += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back().shown += c;
    }
  }
  // The apostrophe is looked for only after the split, because a spreadsheet judges the text
  // inside the quotes. One apostrophe is removed, so a name that begins with its own needs a
  // second in the file: ''=1 is shown as '=1.
  for (auto& cell : cells) {
    if (cell.shown.starts_with('\'')) {
      cell.shown.erase(0, 1);
    } else if (!cell.shown.empty()) {
      cell.formula = std::string_view("=+-@\t\r").find(cell.shown[0]) != std::string_view::npos;
    }
  }
  return cells;
}

// Each test gets a fixture object and so a folder of its own, which stands for drive A. Tests may
// therefore use the same record file names without seeing each other's rows.
struct HistoryFiles : ::testing::Test {
  fs::path root = temp_folder("history");
  // The mode is set back first, so that a folder whose rights were reduced can still be emptied
  // and removed.
  void TearDown() override {
    ::chmod(root.c_str(), 0700);
    fs::remove_all(root);
  }
  platform::DriveMap drives() const {
    platform::DriveMap d;
    d.roots['A'] = root;
    return d;
  }
};

// Today is the day stamp() writes, and the learner counts as logged in. The program name does not
// filter rows: a test below also gets the keys recorded under DRUX2 and MOLVA.
ProgressQuery query(std::string learner = "Ana") {
  return {std::move(learner), true, {25, 12, 2026}, "DRUX"};
}

TEST_F(HistoryFiles, NamesThatWouldBeFormulasAreTextInASpreadsheetAndThemselvesToTheReader) {
  // Out of the braced list, where clang 14 would fold it.
  const std::string zan = str("Žan"_cp);
  // The list has starts that make a formula, names that already begin with apostrophes, and one
  // harmless name outside ASCII. The apostrophe names check that the guard can be told from the
  // learner's own character when read back.
  const std::vector<std::string> names = {
      "=1+1",        "=HYPERLINK(\"http://x.example/\",\"klik\")",
      "+1",          "-2+3",
      "@SUM(A1:A9)", "\tx",
      "\r=1",        "'=1",
      "''+",         zan};
  // The files are not cleared between names, so rows pile up through the loop. That each query
  // still finds one exercise shows that names which differ only in their first characters are kept
  // apart.
  const auto d = drives();
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const HistoryStamp who = stamp(name);
    // The same text serves as learner and as file name, so one row tests both text columns.
    const ExerciseFigures figures{1, 10, 1, 6.0, 100.0, name};
    const std::vector<CharFigures> keys = {
        {'+', 5, 1, 100}, {'-', 4, 0, 90}, {'=', 3, 0, 80}, {'@', 2, 0, 70}};
    const std::string row = exercise_row(who, figures);
    ASSERT_TRUE(row.ends_with("\r\n"));
    // In this row the learner and the file name are the text cells.
    const auto cells = spreadsheet_cells(row.substr(0, row.size() - 2));
    ASSERT_EQ(cells.size(), 13u);  // the account last, empty here
    for (std::size_t text : {2u, 3u, 11u}) {
      EXPECT_FALSE(cells[text].formula) << text;
      // Column 2 is the program name, which stays DRUX for all the names. It must not be a
      // formula, but it has nothing to compare with the name.
      if (text != 2) {
        // The name is held in code page 852 and the file in UTF-8, so the expected text has to be
        // converted first.
        EXPECT_EQ(cells[text].shown, cp852::to_utf8(name)) << text;
      }
    }
    for (const auto& k : keys) {
      const std::string key_row = char_row(who, k);
      const auto key_cells = spreadsheet_cells(key_row.substr(0, key_row.size() - 2));
      ASSERT_EQ(key_cells.size(), 10u);
      EXPECT_FALSE(key_cells[3].formula);
      EXPECT_FALSE(key_cells[5].formula);
      // The key itself is in column 5. The sign keys of this list must show as the bare character,
      // with the guard gone.
      EXPECT_EQ(key_cells[5].shown, std::string(1, k.ch));
    }
    ASSERT_TRUE(write_history(d, who, figures, keys));
    const auto p = read_progress(history_paths(d), query(name), {});
    ASSERT_EQ(p.recent.size(), 1u);
    EXPECT_EQ(p.keys['+'].hits, 5u);
    EXPECT_EQ(p.keys['-'].hits, 4u);
    EXPECT_EQ(p.keys['='].hits, 3u);
    EXPECT_EQ(p.keys['@'].hits, 2u);
  }
}

// --- Refused files ----------------------------------------------------------

TEST_F(HistoryFiles, RecordFilesThatAreNotTheirOwnAreRefusedAndWhatTheyLeadToStaysAsItWas) {
  const fs::path outside = temp_folder("history-outside");
  struct Case {
    const char* what;
    // Makes DRUXZGOD.CSV; the product file is `product` when not empty.
    void (*make)(const fs::path& a, const fs::path& outside);
    // Empty means that no product file is passed to write_history. The loop tests the first
    // character to tell the two kinds of case apart.
    const char* product = "";
  };
  const Case cases[] = {
      {"a link to a file outside drive A",
       [](const fs::path& a, const fs::path& o) {
         fs::create_symlink(o / "ELSEWHERE.CSV", a / "DRUXZGOD.CSV");
       }},
      {"a link to the statistics file",
       [](const fs::path& a, const fs::path&) {
         fs::create_symlink(a / "DRUXSTA.TXT", a / "DRUXZGOD.CSV");
       }},
      {"a link that leads nowhere",
       [](const fs::path& a, const fs::path& o) {
         // Opening a dangling link with a create flag would make the file it points to. The loop
         // checks afterwards that NEW.CSV still does not exist.
         fs::create_symlink(o / "NEW.CSV", a / "DRUXZGOD.CSV");
       }},
      {"a second name of the statistics file",
       [](const fs::path& a, const fs::path&) {
         // A hard link is a regular file with no link to follow, so it can be told only by being
         // the same file as the statistics file.
         fs::create_hard_link(a / "DRUXSTA.TXT", a / "DRUXZGOD.CSV");
       }},
      {"the file the product file's name leads to",
       [](const fs::path& a, const fs::path&) {
         // Here the record file is the real one and the product name is the link, so the clash
         // shows only once the product path has been followed. This is why the file's own text is
         // compared at the end of the loop.
         write_all(a / "DRUXZGOD.CSV", "own\r\n");
         fs::create_symlink(a / "DRUXZGOD.CSV", a / "IZDELEK.TXT");
       },
       "A:\\IZDELEK.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs the name DRUXZGOD.CSV free, because creating a link fails when the name is
    // taken. The folder is therefore emptied and both bystander files are written anew.
    fs::remove_all(root);
    fs::create_directories(root);
    write_all(root / "DRUXSTA.TXT", "stats\r\n");
    write_all(outside / "ELSEWHERE.CSV", "elsewhere\r\n");
    fs::remove(outside / "NEW.CSV");
    c.make(root, outside);
    auto d = drives();
    d.kept_files = {"A:\\DRUXSTA.TXT", std::string(kExerciseHistoryName),
                    std::string(kKeyHistoryName)};
    std::vector<fs::path> strangers;
    // resolve() turns the drive path into a path on disk, and its result is dereferenced at once,
    // so the product name has to lie on a mapped drive.
    if (*c.product) strangers.push_back(*d.resolve(c.product));
    EXPECT_FALSE(
        write_history(d, stamp(), {1, 10, 0, 6.0, 100.0, ""}, {{'a', 10, 0, 150}}, strangers));
    EXPECT_EQ(read_all(root / "DRUXSTA.TXT"), "stats\r\n");
    EXPECT_EQ(read_all(outside / "ELSEWHERE.CSV"), "elsewhere\r\n");
    EXPECT_FALSE(fs::exists(outside / "NEW.CSV"));
    if (*c.product) {
      EXPECT_EQ(read_all(root / "DRUXZGOD.CSV"), "own\r\n");
    }
  }
  // TearDown removes only root; this second folder has to be removed here.
  fs::remove_all(outside);
}

// --- Appends ------------------------------------------------------------------

TEST_F(HistoryFiles, AFileSavedWithoutItsLastLineEndKeepsItsRowAndTheNewOne) {
  // Besides the missing line end, both old rows are one field short: they stop before the account
  // column. They must still be read as rows.
  const std::string old_exercise = "2026-12-24,10:00:00,DRUX,Ana,11,1,20,2,10.0,120.0,-180.0,";
  const std::string old_key = "2026-12-24,10:00:00,DRUX,Ana,11,k,20,2,150";
  write_all(root / "DRUXZGOD.CSV", std::string(kExerciseHistoryHeader) + old_exercise);
  write_all(root / "DRUXTIPK.CSV", std::string(kKeyHistoryHeader) + old_key);
  const auto d = drives();
  ASSERT_TRUE(write_history(d, stamp(), {1, 33, 3, 10.0, 198.0, ""}, {{'k', 7, 1, 210}}));
  // The missing line end is added before the new row. Without it the two would run together into
  // one line and both would be lost to the reader.
  EXPECT_EQ(read_all(root / "DRUXZGOD.CSV"),
            std::string(kExerciseHistoryHeader) + old_exercise + "\r\n" +
                "2026-12-25,14:03:27,DRUX,Ana,12,1,33,3,10.0,198.0,-252.0,,\r\n");
  EXPECT_EQ(read_all(root / "DRUXTIPK.CSV"), std::string(kKeyHistoryHeader) + old_key + "\r\n" +
                                                 "2026-12-25,14:03:27,DRUX,Ana,12,k,7,1,210,\r\n");
  const auto p = read_progress(history_paths(d), query(), {});
  EXPECT_EQ(p.recent.size(), 2u);
  // 20 hits of the old row and 7 of the new one; the misses are 2 + 1. Losing either row would
  // change both sums.
  EXPECT_EQ(p.keys['k'].hits, 27u);
  EXPECT_EQ(p.keys['k'].misses, 3u);
}

// Every line of a record file whole: its header once, at the top, and rows
// of as many fields as the header has.
void expect_whole_rows(const std::string& text, std::string_view header) {
  ASSERT_TRUE(text.starts_with(header));
  // The loop below relies on this: with a line end at the very end of the text, its search cannot
  // run out.
  ASSERT_TRUE(text.ends_with("\r\n"));
  // Commas are counted raw, without regard to quotes. That holds only for rows whose fields
  // contain no comma, as is so for the callers here.
  const auto columns = std::count(header.begin(), header.end(), ',');
  std::size_t at = header.size();
  while (at < text.size()) {
    const auto end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    // A second header or the rest of a torn row would not start with the year, so both are caught
    // here, even if the number of commas happened to fit.
    EXPECT_TRUE(line.starts_with("2026-")) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), columns) << line;
    at = end + 2;
  }
}

// The one place a disk is really full: a small tmpfs of its own, mounted in
// a mount namespace of a child's own, so that nothing is left mounted.
TEST(HistoryOnAFullDisk, CostsOnlyTheRowThatDidNotFitAndTheNextExerciseIsWhole) {
  const fs::path mount_point = temp_folder("history-full");
  // The parent cannot see the child's mount, so the child sends the contents of both files back
  // through this pipe, and its verdict through the exit status.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    ::close(report[0]);
    // Making the whole mount tree private must come between the new namespace and the tmpfs. With
    // shared propagation the mount could otherwise appear in the parent's namespace as well. A
    // refusal of any step ends in status 77, which the parent turns into a skip.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(77);
    platform::DriveMap d;
    d.roots['A'] = mount_point;
    std::vector<CharFigures> keys;
    for (char ch = 'a'; ch <= 'z'; ++ch) keys.push_back({ch, 10, 1, 150});
    // A page of each file taken, then the disk filled to its last byte.
    bool ok = write_history(d, stamp(), {1, 30, 1, 10.0, 180.0, ""}, keys);
    {
      std::ofstream filler(mount_point / "FILLER", std::ios::binary);
      // The flush after each block pushes it out of the stream's buffer, so that a full disk sets
      // the stream's error state and the next write ends the loop.
      const std::string block(512, 'x');
      while (filler.write(block.data(), block.size())) filler.flush();
    }
    // What is left of each file's last page fills up, and then a row falls
    // short.
    bool full_failed = false;
    // One exercise adds 26 key rows of 45 bytes, 1170 bytes in all, so a page of 4096 bytes is
    // used up after a few rounds. The limit of 20 only stops the loop if no write ever fails.
    for (int i = 0; i < 20 && !full_failed; ++i)
      full_failed = !write_history(d, stamp("Ana", 13), {1, 30, 1, 10.0, 180.0, ""}, keys);
    // This gives the space back, so that exercise 14 has to succeed and has to begin on a line of
    // its own, whatever the failed write left behind.
    fs::remove(mount_point / "FILLER");
    ok = ok && full_failed && write_history(d, stamp("Ana", 14), {1, 30, 1, 10.0, 180.0, ""}, keys);
    // The rows hold no zero byte, so the first one in the text marks where the exercise file ends
    // and the key file begins.
    const std::string both =
        read_all(mount_point / "DRUXZGOD.CSV") + '\0' + read_all(mount_point / "DRUXTIPK.CSV");
    if (::write(report[1], both.data(), both.size()) != static_cast<ssize_t>(both.size())) _exit(3);
    // _exit leaves at once, without running the test framework's exit handlers or flushing stream
    // buffers inherited from the parent.
    _exit(ok ? 0 : 1);
  }
  ::close(report[1]);
  std::string both;
  char buffer[4096];
  // The read returns 0 only when no write end is left open, which is why the parent has closed its
  // own above. Reading before waitpid matters too: a child with more text than the pipe holds
  // would block in write while the parent waited for it.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) both.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // In the parent this is still a plain folder, since the tmpfs existed only in the child's
  // namespace. It is removed before the checks, so a failed one leaves nothing behind.
  fs::remove_all(mount_point);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the full disk took every row, or the next one failed";
  const auto split = both.find('\0');
  const std::string exercises = both.substr(0, split), keys = both.substr(split + 1);
  expect_whole_rows(exercises, kExerciseHistoryHeader);
  expect_whole_rows(keys, kKeyHistoryHeader);
  // The file must end with the exercise written after space was freed. Its net speed is 180 - 25 *
  // 1 error * 6 = 30.0, as ten seconds are a sixth of a minute.
  EXPECT_TRUE(exercises.ends_with(",DRUX,Ana,14,1,30,1,10.0,180.0,30.0,,\r\n"));
  EXPECT_TRUE(keys.ends_with(",DRUX,Ana,14,z,10,1,150,\r\n"));
}

TEST_F(HistoryFiles, TwentyLearnersFinishingTheirFirstExerciseAtOnceLeaveOneHeader) {
  constexpr int kLearners = 20;
  const auto d = drives();
  // The pipe is a starting gate. Each child blocks in read until all write ends are closed, its
  // own, its siblings' and the parent's, so no child starts writing before the last has been
  // forked.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kLearners; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      ::close(start[1]);
      char go;
      if (::read(start[0], &go, 1) != 0) _exit(3);  // the pipe closes for all at once
      std::vector<CharFigures> keys;
      for (char ch = 'a'; ch <= 'z'; ++ch) keys.push_back({ch, 10, 1, 150});
      // Each child writes under a name of its own, so that the rows can be counted per learner
      // afterwards. Its result becomes the exit status.
      _exit(write_history(d, stamp("Ucenec" + std::to_string(i), 1), {1, 30, 1, 10.0, 180.0, ""},
                          keys)
                ? 0
                : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string exercises = read_all(root / "DRUXZGOD.CSV");
  const std::string keys = read_all(root / "DRUXTIPK.CSV");
  expect_whole_rows(exercises, kExerciseHistoryHeader);
  expect_whole_rows(keys, kKeyHistoryHeader);
  EXPECT_EQ(std::count(exercises.begin(), exercises.end(), '\n'), 1 + kLearners);
  // One header and 20 * 26 = 520 rows, 521 lines. A lost row or a second header would change the
  // count.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), '\n'), 1 + kLearners * 26);
  for (int i = 0; i < kLearners; ++i) {
    const auto p = read_progress(history_paths(d), query("Ucenec" + std::to_string(i)), {});
    EXPECT_EQ(p.recent.size(), 1u) << i;
    EXPECT_EQ(p.keys['q'].hits, 10u) << i;
  }
}

TEST_F(HistoryFiles, HeaderGoesOnlyIntoANewOrEmptyFile) {
  const auto file = root / "X.CSV";
  ASSERT_TRUE(append_row(file, "h\r\n", "1\r\n"));
  ASSERT_TRUE(append_row(file, "h\r\n", "2\r\n"));
  EXPECT_EQ(read_all(file), "h\r\n1\r\n2\r\n");
  // This leaves a file that exists but has no bytes, so the header must depend on the size and not
  // on whether the file was just created.
  write_all(file, "");
  ASSERT_TRUE(append_row(file, "h\r\n", "3\r\n"));
  EXPECT_EQ(read_all(file), "h\r\n3\r\n");
}

TEST_F(HistoryFiles, RefusesWhatIsNoRegularFileAndReportsFailures) {
  fs::create_directory(root / "FOLDER.CSV");
  ASSERT_EQ(::mkfifo((root / "PIPE.CSV").c_str(), 0600), 0);
  // A FIFO without a reader must neither block nor take the row.
  EXPECT_FALSE(append_row(root / "PIPE.CSV", "h\r\n", "1\r\n"));
  EXPECT_FALSE(append_row(root / "FOLDER.CSV", "h\r\n", "1\r\n"));
  // A missing folder is a failure; it is not created on the way.
  EXPECT_FALSE(append_row(root / "MISSING" / "X.CSV", "h\r\n", "1\r\n"));
  // On Linux /dev/full is a character device whose writes fail for lack of space. The row is
  // refused, whether for the kind of file or for the failed write.
  EXPECT_FALSE(append_row("/dev/full", "h\r\n", "1\r\n"));
  EXPECT_FALSE(write_history(platform::DriveMap{}, stamp(), {}, {}));

  platform::DriveMap missing;
  // The drive is mapped, but its folder does not exist. The write must fail and must not bring the
  // folder into being, as the last check shows.
  missing.roots['A'] = root / "NO-SUCH-DRIVE";
  EXPECT_FALSE(write_history(missing, stamp(), {1, 1, 0, 1.0, 60.0, ""}, {{'a', 1, 0, {}}}));
  EXPECT_FALSE(fs::exists(root / "NO-SUCH-DRIVE"));
}

TEST_F(HistoryFiles, WritesBothFilesOnTheLearnersDrive) {
  const auto d = drives();
  const std::vector<CharFigures> chars = {{' ', 20, 1, 90}, {'f', 10, 2, 210}};
  ASSERT_TRUE(write_history(d, stamp(), {1, 33, 3, 10.0, 198.0, ""}, chars));
  // Without any key figures the exercise still gets its row, and the key file gets nothing from
  // this call.
  ASSERT_TRUE(write_history(d, stamp("Ana", 13), {3, 31, 0, 10.0, 186.0, ""}, {}));
  EXPECT_EQ(read_all(root / "DRUXZGOD.CSV"),
            std::string(kExerciseHistoryHeader) +
                "2026-12-25,14:03:27,DRUX,Ana,12,1,33,3,10.0,198.0,-252.0,,\r\n"
                "2026-12-25,14:03:27,DRUX,Ana,13,3,31,0,10.0,186.0,186.0,,\r\n");
  EXPECT_EQ(read_all(root / "DRUXTIPK.CSV"),
            std::string(kKeyHistoryHeader) +
                "2026-12-25,14:03:27,DRUX,Ana,12,\" \",20,1,90,\r\n"
                "2026-12-25,14:03:27,DRUX,Ana,12,f,10,2,210,\r\n");
}

// --- Reading back ------------------------------------------------------------

TEST_F(HistoryFiles, ReadsTheLearnersKeysOfThirtyDaysAndSkipsBadRows) {
  const std::string good = "2026-12-20,10:00:00,DRUX2,Ana,210,";
  // The window has thirty days with today in it: 26 November is 29 days back and counts, 25
  // November is 30 and does not. Each broken row carries 99 where it can, so that a single one let
  // through would show in the sums. A line may end in \n alone.
  write_all(root / "DRUXTIPK.CSV",
            std::string(kKeyHistoryHeader) +
                // counted: today, 29 days ago, capitals with their small letter
                "2026-12-25,10:00:00,DRUX,Ana,1,f,30,3,200\r\n"
                "2026-11-26,10:00:00,MOLVA,Ana,1,F,10,1,\r\n" +
                good + "č,5,5,300\n" + good + "Č,5,0,500\r\n" + good +
                "\" \",40,0,100\r\n"
                // not counted: 30 days ago, another learner, and broken rows
                "2026-11-25,10:00:00,DRUX,Ana,1,f,99,99,1\r\n"
                "2026-12-25,10:00:00,DRUX,Ana Novak,1,f,99,99,1\r\n" +
                good + "f,99,99\r\n" + good + "f,x,99,1\r\n" + good + "f,-1,99,1\r\n" + good +
                "fj,99,99,1\r\n" + good + "\"f,99,99,1\r\n" +
                "2026-13-01,10:00:00,DRUX,Ana,1,f,99,99,1\r\n" + good + "f,99,99," +
                std::string(5000, '9') + "\r\n" +
                // the last row may lack its line end
                good + "f,1,2,3");
  const auto p = read_progress(history_paths(drives()), query(), {});
  EXPECT_EQ(p.keys['f'].hits, 41u);  // 30 + 10 + 1
  // 3 + 1 + 2, from the same three rows as the hits.
  EXPECT_EQ(p.keys['f'].misses, 6u);
  EXPECT_EQ(p.keys['F'].hits, 0u);
  // Of the rows with a median, 30 hits stand at 200 and one hit at 3, so the middle hit is at 200.
  // The row of 10 hits without a median has no say in it.
  EXPECT_EQ(p.keys['f'].median_ms, 200u);  // each row's median weighs as its hits
  // Table indexes are codes from 0 to 255. Where char is signed, č would be a negative index
  // without this cast.
  const auto c = static_cast<unsigned char>("č"_cp.bytes[0]);
  EXPECT_EQ(p.keys[c].hits, 10u);
  EXPECT_EQ(p.keys[c].misses, 5u);
  EXPECT_EQ(p.keys[c].median_ms, 300u);  // the lower middle of ten hits
  EXPECT_EQ(p.keys[' '].hits, 40u);
  EXPECT_EQ(p.keys['j'].hits + p.keys['j'].misses, 0u);
  EXPECT_TRUE(p.recent.empty());
}

TEST_F(HistoryFiles, QuotesInANameAndTheQuoteKeyAreReadBackABareQuoteIsNoRow) {
  const auto d = drives();
  // The writer quotes this name and doubles its inner quotes, and the reader must get the same
  // text back for the query to match.
  const std::string name = "Ana \"Mala\"";
  ASSERT_TRUE(write_history(d, stamp(name), {1, 22, 2, 10.0, 132.0, ""},
                            {{'"', 20, 2, 300}, {'f', 2, 0, 100}}));
  // A bare quote inside an unquoted field, as a hand-edited file may hold.
  std::ofstream(root / "DRUXTIPK.CSV", std::ios::binary | std::ios::app)
      << "2026-12-25,10:00:00,DR\"UX,\"Ana \"\"Mala\"\"\",1,f,50,50,1\r\n"
      << "2026-12-25,10:00:00,DRUX,Ana \"Mala\",1,f,50,50,1\r\n";
  // Taken loosely, the bare text would equal the learner's name. The speed of 999.0 would then
  // show up as a second exercise.
  std::ofstream(root / "DRUXZGOD.CSV", std::ios::binary | std::ios::app)
      << "2026-12-25,10:00:00,DRUX,Ana \"Mala\",1,1,50,50,60.0,999.0,0.0,\r\n";

  const auto p = read_progress(history_paths(d), query(name), {});
  EXPECT_EQ(p.keys['"'].hits, 20u);
  EXPECT_EQ(p.keys['"'].misses, 2u);
  EXPECT_EQ(p.keys['"'].median_ms, 300u);
  // Only the two hits that write_history recorded. Each of the appended rows would have added 50.
  EXPECT_EQ(p.keys['f'].hits, 2u);
  EXPECT_EQ(p.keys['f'].misses, 0u);
  ASSERT_EQ(p.recent.size(), 1u);
  EXPECT_DOUBLE_EQ(p.recent[0].gross_speed, 132.0);
}

TEST_F(HistoryFiles, KeepsTheLastFortyExercisesOfAnyDateThenThisSession) {
  std::string rows(kExerciseHistoryHeader);
  // Exercise i has a speed of i.5 and i errors in 200 strokes, which is i / 2 percent, so each
  // entry on the page tells which row it came from. The dates lie almost two years back: the
  // thirty days limit keys, not exercises.
  for (int i = 1; i <= 45; ++i)
    rows += "2025-01-01,10:00:00,DRUX,Ana," + std::to_string(i) + ",1,200," + std::to_string(i) +
            ",60.0," + std::to_string(i) + ".5,0.0,\r\n";
  rows += "2025-01-01,10:00:00,DRUX,Bor,1,1,200,1,60.0,999.0,0.0,\r\n";
  // A speed that is no number drops the row. The row before it belongs to another learner; neither
  // may use up one of the forty places.
  rows += "2025-01-01,10:00:00,DRUX,Ana,1,1,200,1,60.0,fast,0.0,\r\n";
  write_all(root / "DRUXZGOD.CSV", rows);

  // The first exercise is marked as written and must not be counted again from the session. The
  // second exists only here and goes last.
  std::vector<SessionExercise> session(2);
  session[0].figures = {1, 100, 1, 60.0, 500.0, ""};
  session[0].written = true;  // already among the file's rows
  session[1].figures = {1, 50, 5, 60.0, 600.0, ""};
  session[1].chars = {{'k', 7, 1, 240}};

  const auto p = read_progress(history_paths(drives()), query(), session);
  // 45 good rows and one from the session make 46, of which the oldest six fall away. That leaves
  // 39 rows of the file and the session's one.
  ASSERT_EQ(p.recent.size(), 40u);
  EXPECT_DOUBLE_EQ(p.recent.front().gross_speed, 7.5);  // rows 7 to 45, then the session's
  EXPECT_DOUBLE_EQ(p.recent.front().error_percent, 3.5);
  EXPECT_DOUBLE_EQ(p.recent[38].gross_speed, 45.5);
  EXPECT_DOUBLE_EQ(p.recent.back().gross_speed, 600.0);
  EXPECT_DOUBLE_EQ(p.recent.back().error_percent, 10.0);
  EXPECT_EQ(p.keys['k'].hits, 7u);
  EXPECT_EQ(p.keys['k'].median_ms, 240u);
}

// All who skip the login share one name in the files, so rows under it may come from somebody
// else. The reader must leave them out even though the name matches.
TEST_F(HistoryFiles, ASkippedLoginSeesOnlyThisSession) {
  const std::string anonymous = str("* neprijavljen uporabnik *"_cp);
  const auto d = drives();
  ASSERT_TRUE(write_history(d, stamp(anonymous), {1, 10, 0, 6.0, 100.0, ""}, {{'a', 10, 0, 150}}));
  std::vector<SessionExercise> session(1);
  session[0].figures = {1, 20, 2, 6.0, 200.0, ""};
  session[0].chars = {{'s', 18, 2, 170}};
  // For a learner who is logged in this flag would leave the exercise to the file. Here the file
  // is not used, so the session's copy has to be shown all the same.
  session[0].written = true;
  auto q = query(anonymous);
  q.logged_in = false;
  const auto p = read_progress(history_paths(d), q, session);
  ASSERT_EQ(p.recent.size(), 1u);
  EXPECT_DOUBLE_EQ(p.recent[0].gross_speed, 200.0);
  EXPECT_EQ(p.keys['a'].hits, 0u);
  EXPECT_EQ(p.keys['s'].misses, 2u);
}

TEST_F(HistoryFiles, WhatIsWrittenIsReadBack) {
  const auto d = drives();
  KeyTally t;
  // This sets the moment the first hit is measured from, so that all 25 intervals are 300 ms.
  t.note_keystroke(0);
  // Hits go to the capital and the miss to the small letter. Read back, both must be found under
  // the small one.
  for (int i = 1; i <= 25; ++i) t.count_hit("Ž"_cp.bytes[0], i * 300u);
  t.count_miss("ž"_cp.bytes[0], 9000);
  // The miss at 9000 moves the clock on, so the comma took 9100 - 9000 = 100 ms and not the time
  // since the last correct key.
  t.count_hit(',', 9100);
  ASSERT_TRUE(
      write_history(d, stamp(str("Špela"_cp)), {4, 27, 1, 9.1, 178.0, ""}, char_figures(t)));
  EXPECT_EQ(read_progress(history_paths(d), query("Ana"), {}).recent.size(), 0u);
  const auto p = read_progress(history_paths(d), query(str("Špela"_cp)), {});
  const auto z = static_cast<unsigned char>("ž"_cp.bytes[0]);
  EXPECT_EQ(p.keys[z].hits, 25u);
  EXPECT_EQ(p.keys[z].misses, 1u);
  EXPECT_EQ(p.keys[z].median_ms, 300u);
  EXPECT_EQ(p.keys[','].median_ms, 100u);
  ASSERT_EQ(p.recent.size(), 1u);
  EXPECT_NEAR(p.recent[0].error_percent, 100.0 / 27, 1e-9);

  const auto scores = key_scores(p);
  // Capital and small letter have become one key, so only ž and the comma are left to score.
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].key, ',');
  EXPECT_EQ(scores[1].key, "ž"_cp.bytes[0]);
}

// --- Reading defends the page ---------------------------------------------------

TEST_F(HistoryFiles, RowsWithFiguresNoPersonTypesOrControlCharactersAreSkipped) {
  const std::string day = "2026-12-20,10:00:00,DRUX,Ana,1,";
  // The two counted rows include one with figures at the upper limits. Most skipped rows break a
  // single rule by a small step: 32768 strokes, 101 errors in 100 strokes, 604800.1 seconds, a
  // speed of 1000000.1, an exercise kind of 0 or 8. Thirteen columns are accepted, fourteen are
  // not.
  const std::vector<std::string> exercise_rows = {
      // counted: the first two, one with a column a later version adds
      "1,100,5,60.0,100.0,-25.0,", "2,32767,32767,604800.0,1000000.0,-24000000.0,,12.50",
      // skipped
      "1,32768,5,60.0,100.0,-25.0,", "1,100,101,60.0,100.0,-25.0,", "1,-1,0,60.0,100.0,0.0,",
      "1,100,5,604800.1,100.0,-25.0,", "1,100,5,-1.0,100.0,-25.0,", "1,100,5,60.0,1000000.1,0.0,",
      "1,100,5,60.0,-0.5,0.0,", "1,100,5,60.0,100.0,1000000.5,", "1,100,5,60.0,100.0,-25000000.5,",
      "8,100,5,60.0,100.0,-25.0,", "0,100,5,60.0,100.0,-25.0,",
      "1,100,5,60.0,100.0,-25.0,,racun,more"};
  std::string rows(kExerciseHistoryHeader);
  for (const auto& r : exercise_rows) rows += day + r + "\r\n";
  write_all(root / "DRUXZGOD.CSV", rows);

  // 2523059 is the largest count taken and 2000 the longest median. 4294967296 is 2 to the power
  // of 32 and would turn into 0 if it were cut to 32 bits before the check. The row with an
  // apostrophe before the tab makes sure that the spreadsheet guard does not hide a control
  // character.
  const std::vector<std::string> key_rows = {
      // counted
      "f,10,1,200", "f,2523059,2523059,2000,7",
      // skipped
      "f,2523060,0,200", "f,0,2523060,200", "f,4294967296,0,200", "f,1,0,2001",
      "\"\x01\",50,50,100", "\"\x7f\",50,50,100", "\"\t\",50,50,100", "\"'\t\",50,50,100",
      "\"\r\",50,50,100", "f,10,1,200,7,8"};
  rows = kKeyHistoryHeader;
  for (const auto& r : key_rows) rows += day + r + "\r\n";
  write_all(root / "DRUXTIPK.CSV", rows);

  const auto p = read_progress(history_paths(drives()), query(), {});
  ASSERT_EQ(p.recent.size(), 2u);
  EXPECT_DOUBLE_EQ(p.recent[0].error_percent, 5.0);
  EXPECT_DOUBLE_EQ(p.recent[1].gross_speed, kMaxStrokesPerMinute);
  // One ordinary row and one at the limit. Any skipped row let in would change this sum or that of
  // the misses.
  EXPECT_EQ(p.keys['f'].hits, 10u + kMaxKeyStrokes);
  EXPECT_EQ(p.keys['f'].misses, 1u + kMaxKeyStrokes);
  for (int code = 0; code < 0x20; ++code) EXPECT_EQ(p.keys[code].hits + p.keys[code].misses, 0u);
  EXPECT_EQ(p.keys[0x7F].hits + p.keys[0x7F].misses, 0u);
}

TEST_F(HistoryFiles, SumsPastThirtyTwoBitsAreExact) {
  std::string rows(kKeyHistoryHeader);
  const std::string row = "2026-12-20,10:00:00,DRUX,Ana,1,f," + std::to_string(kMaxKeyStrokes) +
                          "," + std::to_string(kMaxKeyStrokes) + ",300\r\n";
  // 2000 rows of 2523059 strokes make 5046118000, more than the 4294967295 that 32 bits hold.
  constexpr int kRows = 2000;
  for (int i = 0; i < kRows; ++i) rows += row;
  write_all(root / "DRUXTIPK.CSV", rows);
  const auto p = read_progress(history_paths(drives()), query(), {});
  EXPECT_EQ(p.keys['f'].hits, std::uint64_t{kRows} * kMaxKeyStrokes);
  EXPECT_EQ(p.keys['f'].misses, std::uint64_t{kRows} * kMaxKeyStrokes);
  EXPECT_EQ(p.keys['f'].median_ms, 300u);
  EXPECT_DOUBLE_EQ(miss_percent(p.keys['f']), 50.0);
  const auto scores = key_scores(p);
  ASSERT_EQ(scores.size(), 1u);
  // The score holds its hits in a narrower field, so a larger sum stops at the highest value
  // instead of wrapping round to a small one.
  EXPECT_EQ(scores[0].hits, 0xFFFFFFFFu);
}

// --- Reading from the end -----------------------------------------------------

// A class of learners on one drive A, one exercise after another in time
// order, each with a row in both files; what the page must show for Ana
// is counted here from the rows as they are made.
struct ClassRecord {
  std::vector<std::string> exercise_rows, key_rows;
  // This includes Ana's exercises from the machine with the slow clock, since their place in the
  // file is what counts for the page.
  std::vector<double> ana_speeds;          // in file order
  std::map<char, std::uint64_t> ana_hits;  // keys of the last 30 days
};

std::string date_text(int days_before_today) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  // The day may become zero or negative; mktime turns that into a real date. For 30 days back it
  // is -5, which becomes 25 November. Noon keeps a clock change of an hour from moving the date.
  t.tm_mday = 25 - days_before_today;
  t.tm_hour = 12;
  std::mktime(&t);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &t);
  return text;
}

// `days` days of `per_day` exercises; on day `behind_day` one machine of
// the class has its clock two months behind.
// `skewed`: the class's machines disagree on the time by minutes, so that
// the rows of one day are not in the order of their clocks.
ClassRecord class_record(int days, int per_day, int behind_day = -1, bool skewed = false) {
  ClassRecord r;
  const std::string keys = str("asdfjklčeiru"_cp);
  int n = 0;
  for (int day = days - 1; day >= 0; --day)
    for (int i = 0; i < per_day; ++i, ++n) {
      // One exercise in seven is Ana's. Her remainder, 3, is therefore missing among the numbers
      // of the other learners.
      const bool ana = n % 7 == 3;
      const bool behind = day == behind_day && i % 20 == 1;
      const std::string who = ana ? "Ana" : "Ucenec" + std::to_string(n % 7);
      // The minutes run from 10 to 59 and so have two digits. As 37 and 50 share no factor, fifty
      // exercises in a row get fifty different minutes, out of order: 10, 47, 34 and so on.
      const std::string clock =
          skewed ? ",10:" + std::to_string(10 + n * 37 % 50) + ":00," : std::string(",10:00:00,");
      const std::string when = date_text(behind ? day + 60 : day) + clock + "DRUX," + who + "," +
                               std::to_string(n % 100) + ",";
      const double speed = 100 + n % 97;
      // Every fiftieth row has the account column and the others stop before it, so both row
      // lengths occur in one file.
      r.exercise_rows.push_back(when + "1,200,4,60.0," + std::to_string(static_cast<int>(speed)) +
                                ".0,100.0," + (n % 50 == 0 ? ",racun" : ""));
      if (ana) r.ana_speeds.push_back(speed);
      for (std::size_t k = 0; k < keys.size(); ++k) {
        // The hits go from 1 to 13 and shift with exercise and key, so a row missed or read twice
        // is likely to show in the sums.
        const std::uint64_t hits = 1 + (n + k) % 13;
        // The key list is in code page 852, one byte to a letter, so it can be indexed. The file
        // needs the key in UTF-8, where č takes two bytes.
        const std::string key = cp852::to_utf8(std::string(1, keys[k]));
        r.key_rows.push_back(when + key + "," + std::to_string(hits) + ",1,200");
        // A row from the slow clock bears a date 60 days older and falls out of the window, so its
        // hits are not expected.
        if (ana && !behind && day < kKeyHistoryDays) r.ana_hits[keys[k]] += hits;
      }
    }
  return r;
}

std::string file_of(std::string_view header, const std::vector<std::string>& rows) {
  std::string text(header);
  for (const auto& r : rows) text += r + "\r\n";
  return text;
}

// Speeds are compared with the last entries of the list, oldest first. All 256 codes are checked,
// so a key that should have no hits fails as well.
void expect_page_of(const Progress& p, const ClassRecord& r, const std::vector<double>& speeds) {
  const std::size_t shown = std::min<std::size_t>(speeds.size(), kRecentExercises);
  ASSERT_EQ(p.recent.size(), shown);
  for (std::size_t i = 0; i < shown; ++i)
    EXPECT_DOUBLE_EQ(p.recent[i].gross_speed, speeds[speeds.size() - shown + i]) << i;
  for (int code = 0; code < 256; ++code) {
    const auto it = r.ana_hits.find(static_cast<char>(code));
    EXPECT_EQ(p.keys[code].hits, it == r.ana_hits.end() ? 0u : it->second) << code;
  }
}

TEST_F(HistoryFiles, TheEndOfTheFilesGivesWhatTheWholeOfThemHolds) {
  // 120 days of a busy class: about 2 MB of key rows, most of them older
  // than the window; a clock behind inside the window.
  const ClassRecord r = class_record(120, 300, 10);
  write_all(root / "DRUXZGOD.CSV", file_of(kExerciseHistoryHeader, r.exercise_rows));
  write_all(root / "DRUXTIPK.CSV", file_of(kKeyHistoryHeader, r.key_rows));
  // Makes sure that the key file is large enough for reading from its end to differ from reading
  // it whole.
  ASSERT_GT(fs::file_size(root / "DRUXTIPK.CSV"), 1u << 20);
  expect_page_of(read_progress(history_paths(drives()), query(), {}), r, r.ana_speeds);

  // A new learner's page reads the whole exercise file and finds nothing.
  const auto empty = read_progress(history_paths(drives()), query("Novinec"), {});
  EXPECT_TRUE(empty.recent.empty());
  EXPECT_FALSE(empty.any_key_record());
}

TEST_F(HistoryFiles, AFilePutTogetherOutOfTimeOrderStillShowsTheRightPage) {
  // A teacher's copy of another class's last ten days, pasted at the top.
  const ClassRecord r = class_record(120, 300);
  // Ten days of 300 exercises with 12 keys each are 36000 rows. They move to the top, ahead of
  // rows far older than the window, so a reader that stopped at the first old rows coming from the
  // end would lose them.
  const std::size_t split = r.key_rows.size() - 10 * 300 * 12;
  std::vector<std::string> keys(r.key_rows.begin() + split, r.key_rows.end());
  keys.insert(keys.end(), r.key_rows.begin(), r.key_rows.begin() + split);
  write_all(root / "DRUXZGOD.CSV", file_of(kExerciseHistoryHeader, r.exercise_rows));
  write_all(root / "DRUXTIPK.CSV", file_of(kKeyHistoryHeader, keys));
  expect_page_of(read_progress(history_paths(drives()), query(), {}), r, r.ana_speeds);
}

TEST_F(HistoryFiles, RowsSortedNewestFirstOrAnOlderFileAppendedShowTheSamePage) {
  // Sixty days of one exercise a day, the errors of f falling: the page
  // shows the last forty by date, and the estimate weighs f's newest rows.
  std::vector<std::string> exercises, keys;
  // n counts up from the oldest day. The errors of f fall from 15 to 1 and the speed rises by 5 a
  // day, so a row in the wrong place can be seen.
  for (int day = 59; day >= 0; --day) {
    const int n = 59 - day;
    const std::string when = date_text(day) + ",10:00:" + (n % 2 ? "05" : "45") + ",DRUX,Ana," +
                             std::to_string(10 + n) + ",";
    exercises.push_back(when + "1,200,2,60.0," + std::to_string(100 + 5 * n) + ".0,100.0,");
    keys.push_back(when + "f,50," + std::to_string(std::max(0, 15 - n / 4)) + ",300");
    keys.push_back(when + "j,50," + std::to_string(n % 7 == 0) + ",250");
  }
  // Writes both files anew and reads them back, so one order of rows leaves nothing behind for the
  // next.
  const auto page = [&](const std::vector<std::string>& e, const std::vector<std::string>& k) {
    write_all(root / "DRUXZGOD.CSV", file_of(kExerciseHistoryHeader, e));
    write_all(root / "DRUXTIPK.CSV", file_of(kKeyHistoryHeader, k));
    return read_progress(history_paths(drives()), query(), {});
  };
  const Progress want = page(exercises, keys);
  ASSERT_EQ(want.recent.size(), 40u);
  EXPECT_DOUBLE_EQ(want.recent.back().gross_speed, 395.0);

  const auto reversed = [](std::vector<std::string> rows) {
    std::reverse(rows.begin(), rows.end());
    return rows;
  };
  // Moves the last `newest` rows to the front and lets the older ones follow. There are two key
  // rows to an exercise, hence 45 rows in one file and 90 in the other for the same days.
  const auto older_appended = [](std::vector<std::string> rows, std::size_t newest) {
    std::rotate(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(newest), rows.end());
    return rows;
  };
  const struct {
    const char* what;
    std::vector<std::string> exercises, keys;
  } cases[] = {
      {"sorted newest first", reversed(exercises), reversed(keys)},
      {"an older file appended", older_appended(exercises, 45), older_appended(keys, 90)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Progress got = page(c.exercises, c.keys);
    ASSERT_EQ(got.recent.size(), want.recent.size());
    for (std::size_t i = 0; i < want.recent.size(); ++i) {
      EXPECT_DOUBLE_EQ(got.recent[i].gross_speed, want.recent[i].gross_speed) << i;
      EXPECT_EQ(got.recent[i].date.day, want.recent[i].date.day) << i;
    }
    for (const unsigned char key : {'f', 'j'}) {
      ASSERT_EQ(got.key_rows[key].size(), want.key_rows[key].size()) << key;
      for (std::size_t i = 0; i < want.key_rows[key].size(); ++i)
        EXPECT_EQ(got.key_rows[key][i].misses, want.key_rows[key][i].misses) << key << i;
    }
  }

  // A clock years ahead on one day is no disorder: that exercise keeps its
  // place, and the newest is still the last one typed.
  auto ahead = exercises;
  // Only the date is replaced. The page begins with exercise 20 of the sixty, so this one, number
  // 50, is expected at place 30.
  ahead[50].replace(0, 10, "2099-12-31");
  const Progress got = page(ahead, keys);
  ASSERT_EQ(got.recent.size(), 40u);
  for (std::size_t i = 0; i < want.recent.size(); ++i)
    EXPECT_DOUBLE_EQ(got.recent[i].gross_speed, want.recent[i].gross_speed) << i;
  EXPECT_EQ(got.recent[30].date.year, 2099);
}

TEST_F(HistoryFiles, AMonthOfManyExercisesHoldsOnlyTheRowsThatStillWeigh) {
  // 12 000 rows of f in the window, shuffled (read whole), the last thousand
  // without a miss: the page keeps only the newest rows that reach 2 000
  // strokes of f, and its estimate and strokes are those of all the rows.
  std::vector<std::string> keys;
  for (int i = 0; i < 12000; ++i) {
    // 400 rows fall on each day, from 29 days back up to today. The clock below gains a second
    // with each row, so no two rows share a moment and the order can be restored after the
    // shuffle.
    const int day = 29 - i * 30 / 12000;
    char when[16];
    std::snprintf(when, sizeof when, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
    keys.push_back(date_text(day) + "," + when + ",DRUX,Ana,1,f,9," + (i < 11000 ? "1" : "0") +
                   ",300");
  }
  std::vector<std::string> shuffled = keys;
  std::mt19937 order(7);
  // The seed is fixed, but the checks do not depend on the order it gives.
  std::shuffle(shuffled.begin(), shuffled.end(), order);
  write_all(root / "DRUXTIPK.CSV", file_of(kKeyHistoryHeader, shuffled));
  const Progress got = read_progress(history_paths(drives()), query(), {});
  EXPECT_LE(got.key_rows['f'].size(), 4096u);
  EXPECT_GE(got.key_rows['f'].size(), 200u);  // 2 000 strokes of 10 a row
  // The totals must still cover the rows that were dropped from the list: 11000 rows of 9 hits and
  // a miss, and 1000 rows of 9 hits.
  EXPECT_EQ(got.keys['f'].hits + got.keys['f'].misses, 11000u * 10 + 1000u * 9);
  for (const auto& o : std::vector(got.key_rows['f'].end() - 100, got.key_rows['f'].end()))
    EXPECT_EQ(o.misses, 0u);  // the newest rows, in time order
}

TEST_F(HistoryFiles, WhatLiesBeforeWhatThePageShowsIsNotRead) {
  // A terabyte of nothing before each file's rows of a class's month: read
  // whole, it would take hours, for the learner and for a newcomer, who
  // has no exercise to find. The machines' clocks disagree by minutes, as
  // a class's do: that is no record out of order.
  const ClassRecord r = class_record(40, 50, -1, true);
  // Neither file gets a header here, since what lies before the rows is the hole.
  for (const auto& [name, rows] : {std::pair{"DRUXTIPK.CSV", file_of("", r.key_rows)},
                                   std::pair{"DRUXZGOD.CSV", file_of("", r.exercise_rows)}}) {
    const int fd = ::open((root / name).c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Writing this far past the end leaves a hole, which takes up no disk space on file systems
    // with sparse files but reads as zeros. The cast comes before the shift, so that it is done in
    // the width of off_t.
    constexpr off_t kHole = off_t{1} << 40;
    const bool written =
        ::pwrite(fd, rows.data(), rows.size(), kHole) == static_cast<ssize_t>(rows.size());
    ::close(fd);
    if (!written) GTEST_SKIP() << "this file system holds no file of a terabyte";
  }
  for (const char* who : {"Ana", "Novinec"}) {
    SCOPED_TRACE(who);
    const auto start = std::chrono::steady_clock::now();
    const auto p = read_progress(history_paths(drives()), query(who), {});
    // A wide limit: it only has to tell reading the rows at the end from going through the hole.
    // For the newcomer it shows that the search stops even though no exercise was found.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (std::string_view(who) == "Ana") {
      expect_page_of(p, r, r.ana_speeds);
    } else {
      EXPECT_TRUE(p.recent.empty());
    }
  }
}

}  // namespace
}  // namespace drux::test
