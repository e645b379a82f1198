// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/fail_file.h"
#include "session/statistics.h"
#include "session/work_modes.h"
#include "stats/counters.h"
#include "stats/statistics_file.h"
#include "stats/statistics_page.h"
#include "support/harness.h"
#include "viewer/viewer.h"

namespace drux::test {
namespace {

namespace fs = std::filesystem;

// Runs the statistics file, the product file and the statistics viewer against a simulated
// console, with drive A mapped to a temporary folder, and compares the bytes on disk with the
// screen. A test queues its keys first, because the calls read them while they run, and then looks
// at the file, the presented cells and the number of keys left. Fatal errors arrive as a
// ProgramExit exception that carries the status and the message. Text is compared as CP852, one
// byte per screen cell, so string offsets are also screen columns counted from zero.
std::string cp(std::string_view s) {
  return std::string(s);
}

// Binary mode keeps CR LF as two bytes on every platform, which the size and line end checks need.
// A file that cannot be opened reads as an empty string.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines split at CR LF; a trailing piece without a line end comes last.
std::vector<std::string> crlf_lines(const std::string& all) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = all.find("\r\n", start);
    if (end == std::string::npos) {
      // Text that ends in CR LF leaves start equal to the size and adds no empty last line, so
      // "a\r\n" is one line and a saved block counts exactly 24.
      if (start < all.size()) lines.push_back(all.substr(start));
      return lines;
    }
    lines.push_back(all.substr(start, end - start));
    start = end + 2;
  }
}

// Column and row count from 1 on an 80 column screen: column 5, row 17 begins at cell 16 * 80 + 4
// = 1284. A length that passes column 80 runs on into the next row.
std::string shown(const Harness& h, int column, int row, int length) {
  std::string s;
  for (int i = 0; i < length; ++i)
    s += static_cast<char>(
        h.backend.presented()[static_cast<std::size_t>((row - 1) * 80 + column - 1 + i)].ch);
  return s;
}

// Maps drive A of the given harness to a fresh folder and deletes the folder at the end of the
// scope, also when an assertion returns early. Declare it after the harness it refers to.
struct DriveA {
  explicit DriveA(Harness& h, const std::string& name) : root(temp_folder(name)) {
    h.e.drives.roots['A'] = root;
  }
  ~DriveA() { fs::remove_all(root); }
  fs::path root;
};

// Appends finished exercises to those already there. The counter goes up before it serves as
// index, so records start at slot 1. The speed is 120 plus the exercise number, which lets a table
// cell be traced to its exercise: number 51 shows 171.0.
void complete(Harness& h, std::initializer_list<int> numbers) {
  auto& s = h.e.stats;
  for (int n : numbers) {
    ++s.exercises_done;
    const auto i = static_cast<std::size_t>(s.exercises_done);
    s.records.exercise_number[i] = n;
    s.records.speed[i] = 120.0 + n;
    s.records.errors[i] = 1;
  }
  // The totals are set, not added up, so they are the same however many calls a test makes.
  s.total_strokes = 400;
  s.total_errors = 4;
  s.total_seconds = 200.0;
  s.total_speed = 120.0;
}

TEST(StatisticsFile, TwoSavesAppendTwoBlocksCopiedFromTheScreen) {
  Harness h;
  DriveA a(h, "stats-two");
  h.e.system_date = {22, 12, 2026};
  complete(h, {1, 2, 3});
  std::vector<std::string> screens[2];
  for (int save = 0; save < 2; ++save) {
    // The clock differs by one minute between the saves, so that the two blocks can be told apart
    // by their time.
    h.backend.set_now({10, 30 + save, 15, 25});
    session::save_statistics(h.e, false);
    // The page is still on the screen after the save, so these rows are the reference for the
    // file's first 22 lines of each block.
    for (int r = 1; r <= 22; ++r) screens[save].push_back(h.row(r));
  }

  const std::string all = read_all(a.root / "DRUXSTA.TXT");
  // A full line is 80 characters plus CR LF, 82 bytes. Two blocks of 24 lines would be 3936 bytes;
  // the empty last line of each takes 80 off, which leaves 3776.
  ASSERT_EQ(all.size(), 2u * 24u * 82u - 2u * 80u);  // the 24th line is empty
  const auto lines = crlf_lines(all);
  ASSERT_EQ(lines.size(), 48u);
  // Every line end is CR LF: no bare LF anywhere.
  std::size_t lf = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\n') {
      ++lf;
      EXPECT_EQ(all[i - 1], '\r');
    }
  EXPECT_EQ(lf, 48u);
  for (int b = 0; b < 2; ++b) {
    for (int r = 0; r < 22; ++r)
      EXPECT_EQ(lines[static_cast<std::size_t>(b * 24 + r)],
                screens[b][static_cast<std::size_t>(r)])
          << "block " << b << " row " << r + 1;
    // Below the 22 screen rows each block has a separator row of shading and then an empty line.
    EXPECT_EQ(lines[static_cast<std::size_t>(b * 24 + 22)], std::string(80, '\xB0'));
    EXPECT_EQ(lines[static_cast<std::size_t>(b * 24 + 23)], "");
  }
  EXPECT_EQ(lines[7].substr(30, 18), "   ob  10:30:15.25");
  EXPECT_EQ(lines[24 + 7].substr(30, 18), "   ob  10:31:15.25");
  EXPECT_EQ(lines[5].substr(30, 17), "       22.12.2026");
  // Row 13 is the first row of the table. The cell shows exercise 1, its speed 120 + 1 and its one
  // error.
  EXPECT_EQ(lines[12].substr(2, 16), cp("║  1│121.0│1   ║"_cp));
  EXPECT_EQ(all.find("   STATISTIKA ZA VAJO   "), std::string::npos);
  EXPECT_EQ(lines[3].substr(4, 23), "OPRAVLJENIH VAJ       3");
  // Saving changes no counter.
  EXPECT_EQ(h.e.stats.exercises_done, 3);
  EXPECT_EQ(h.e.stats.total_strokes, 400);
}

TEST(StatisticsFile, SavedPageShowsTheModeItWasGivenAndKeepsCp852) {
  // The profile decides the file name: this one saves to MOLVKOR.TXT, not DRUXSTA.TXT.
  Harness h(programs::molvkor_profile());
  DriveA a(h, "stats-mode");
  h.e.user_name = cp("Špela Čuk"_cp);
  complete(h, {4, 5});
  h.e.work_mode = session::WorkMode::repeat;
  session::save_statistics(h.e, false);
  const auto lines = crlf_lines(read_all(a.root / "MOLVKOR.TXT"));
  ASSERT_EQ(lines.size(), 24u);
  // The title is 33 bytes only while each letter is one CP852 byte. In UTF-8 the two accented
  // capitals would make it 35 and shift everything after them.
  EXPECT_EQ(lines[0].substr(4, 33), cp(" STATISTIKA-UPORABNIK: Špela Čuk "_cp));
  EXPECT_EQ(lines[0].substr(59, 17), cp(" NAČIN DELA  (2) "_cp));
  EXPECT_EQ(lines[2].substr(65, 6), cp("█████▄"_cp));
}

TEST(StatisticsFile, SixtyExercisesAreSavedAsOneBlockPerPage) {
  Harness h;
  DriveA a(h, "stats-sixty");
  for (int n = 1; n <= 60; ++n) complete(h, {n});
  // A page holds 50 exercises, so 60 need two pages and one key for the break between them.
  h.backend.push_key(' ');
  session::save_statistics(h.e, false);
  EXPECT_EQ(h.backend.keys_left(), 0u);  // the page break waited

  const auto lines = crlf_lines(read_all(a.root / "DRUXSTA.TXT"));
  ASSERT_EQ(lines.size(), 48u);
  std::vector<int> seen;
  for (int b = 0; b < 2; ++b) {
    const std::size_t base = static_cast<std::size_t>(b * 24);
    EXPECT_EQ(lines[base].substr(0, 1), "\xC9");  // ╔: each block has the frame
    EXPECT_EQ(lines[base + 3].substr(4, 23), "OPRAVLJENIH VAJ      60");
    EXPECT_EQ(lines[base + 22], std::string(80, '\xB0'));
    // The table has five columns of ten rows, filled from top to bottom. Cells are 16 wide but
    // start 15 apart, because neighbours share a border. Reading column by column therefore gives
    // the numbers in order, and blank cells are skipped.
    for (int column = 0; column < 5; ++column)
      for (int r = 12; r < 22; ++r) {
        const std::string cell = lines[base + static_cast<std::size_t>(r)].substr(
            static_cast<std::size_t>(2 + 15 * column), 16);
        if (cell.substr(1, 3) != "   ") seen.push_back(std::stoi(cell.substr(1, 3)));
      }
  }
  ASSERT_EQ(seen.size(), 60u);
  for (int n = 1; n <= 60; ++n) EXPECT_EQ(seen[static_cast<std::size_t>(n - 1)], n);
  // The second block holds only its own rows.
  EXPECT_EQ(lines[24 + 12].substr(2, 16), cp("║ 51│171.0│1   ║"_cp));
  // Offset 32 is the third column, where the first page had exercise 21. Blanks here prove that
  // nothing of that page was left behind. The second column would not do, since its left border
  // belongs to the first.
  EXPECT_EQ(lines[24 + 12].substr(32, 16), std::string(16, ' '));
}

TEST(StatisticsFile, AFileThatCannotBeOpenedEndsTheProgramWithStatus1) {
  const struct {
    const char* name;
    bool clear;
  } cases[] = {{"leaving", false}, {"mode change", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    // Drive A is a plain file, so nothing can be created on it.
    const fs::path blocker = temp_folder("stats-blocked") / "not-a-folder";
    std::ofstream(blocker) << "x";
    h.e.drives.roots['A'] = blocker;
    complete(h, {1, 2});
    h.con.set_window(1, 1, 80, 25);
    h.con.set_attribute(0x70);
    // The message is written at the cursor, so a known window and position tell where to look for
    // it afterwards.
    h.con.goto_xy(5, 17);
    try {
      session::save_statistics(h.e, c.clear);
      FAIL() << "the program went on";
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 1);
      // The exception carries the message in both cases, also when the screen has been cleared of
      // it.
      EXPECT_EQ(exit.message, " Ne morem odpreti datoteke A:\\DRUXSTA.TXT !");
    }
    const std::string message = " Ne morem odpreti datoteke A:\\DRUXSTA.TXT !";
    // The message is 43 characters long. With clear set those cells must end up blank; without it
    // the text stays on the screen.
    if (c.clear)
      EXPECT_EQ(shown(h, 5, 17, 43), std::string(43, ' '));
    else
      EXPECT_EQ(shown(h, 5, 17, 43), message);
    fs::remove_all(blocker.parent_path());
  }
}

TEST(StatisticsFile, AnUnmappedDriveEndsTheProgramWithStatus1) {
  Harness h;
  // With no drive mapped the file name leads nowhere, and the save must end the program instead of
  // choosing another folder.
  h.e.drives.roots.clear();
  try {
    session::save_statistics(h.e, false);
    FAIL() << "the program went on";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
}

TEST(ProductFile, HeaderLinesAndSummaryOfTheExample) {
  Harness h;
  DriveA a(h, "product");
  h.e.system_date = {5, 3, 2026};
  h.backend.push_key(keys::kEsc);  // ignored: the name must be confirmed
  h.backend.push_text("a:\\izdelek.txt");
  h.backend.push_key(keys::kEnter);
  session::open_product_file(h.con, h.e.product, h.e.drives, h.e.user_name, h.e.system_date);
  EXPECT_EQ(shown(h, 20, 13, 43), "Vnesi ime datoteke za shranjevanje izdelka!");
  EXPECT_EQ(shown(h, 16, 16, 10), "DATOTEKA: ");
  EXPECT_EQ(h.e.product.name, "a:\\izdelek.txt");
  ASSERT_NE(h.e.product.file, nullptr);
  // The summary measures time from this tick count, so the clock has to start before the ticks are
  // advanced.
  stats::start_exercise_clock(h.e.stats, h.backend.ticks());

  // The name was typed in small letters and is looked up in capitals. Both must lead to the same
  // file, or the reads below would find nothing.
  const fs::path file = *h.e.drives.resolve("A:\\IZDELEK.TXT");
  h.e.ed.typed_line = cp("Prva vrstica s črko č."_cp);
  session::write_product_line(h.e.product, h.e.ed.typed_line);
  // Each line is on disk as soon as it is written.
  EXPECT_EQ(crlf_lines(read_all(file)).size(), 2u);
  // An empty line is not skipped: it goes into the file as 77 blanks.
  h.e.ed.typed_line.clear();
  session::write_product_line(h.e.product, h.e.ed.typed_line);

  // At 18.2 ticks a second 1092 ticks are 60 seconds, so 120 strokes give the 120.0 strokes a
  // minute expected below.
  h.backend.advance_ticks(1092);
  h.e.stats.exercise_strokes = 120;
  session::write_product_summary(h.e.product, h.e.stats, h.backend.ticks());
  // Writing the summary also closes the file and clears the pointer.
  EXPECT_EQ(h.e.product.file, nullptr);

  // Typed lines are padded to 77 characters; the sample has 22 in CP852, hence 55 blanks. The last
  // line of the summary has no line end.
  const std::string expected = "*** Ana   *** DATUM 05.03.2026 ***\r\n" +
                               (cp("Prva vrstica s črko č."_cp) + std::string(77 - 22, ' ')) +
                               "\r\n" + std::string(77, ' ') + "\r\n" +
                               cp("*** SKUPEN ČAS = 00:01:00.0     *** VSEH UDARCEV = 120\r\n"_cp) +
                               "*** Napak = _______   Napak [%] = _______     U/min =   120.0\r\n"
                               "*** OCENA = _______";
  EXPECT_EQ(read_all(file), expected);
}

TEST(ProductFile, AnEmptyNameFallsBackToTheBuiltInName) {
  Harness h;
  DriveA a(h, "product-empty");
  h.backend.push_key(keys::kEnter);
  session::open_product_file(h.con, h.e.product, h.e.drives, h.e.user_name, h.e.system_date);
  EXPECT_EQ(h.e.product.name, "A:\\TIPKAJ00.TST");
  session::write_product_summary(h.e.product, h.e.stats, h.backend.ticks());
  const auto path = h.e.drives.resolve("A:\\TIPKAJ00.TST");
  ASSERT_TRUE(path);
  EXPECT_TRUE(fs::exists(*path));
}

TEST(ProductFile, ReopeningEmptiesTheFile) {
  Harness h;
  DriveA a(h, "product-again");
  // The temporary stream closes at the end of this statement, so the old contents are on disk
  // before the file is opened again.
  std::ofstream(a.root / "TIPKAJ00.TST") << "old contents\r\nmore\r\n";
  h.backend.push_key(keys::kEnter);
  session::open_product_file(h.con, h.e.product, h.e.drives, h.e.user_name, h.e.system_date);
  session::write_product_summary(h.e.product, h.e.stats, h.backend.ticks());
  const std::string all = read_all(a.root / "TIPKAJ00.TST");
  EXPECT_EQ(all.find("old"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // file begins with the header.
  EXPECT_EQ(all.rfind("*** ", 0), 0u);
}

TEST(ProductFile, AFileThatCannotBeCreatedEndsTheProgramWithStatus1) {
  // No drive A at all, and a folder that drive A does not have: neither is
  // made up, the file cannot be opened.
  const struct {
    const char* name;
    bool mapped;
  } cases[] = {{"A:\\X.TXT", false}, {"A:\\NOVA\\X.TXT", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    DriveA a(h, "product-blocked");
    if (!c.mapped) h.e.drives.roots.clear();
    h.backend.push_text(c.name);
    h.backend.push_key(keys::kEnter);
    try {
      session::open_product_file(h.con, h.e.product, h.e.drives, h.e.user_name, h.e.system_date);
      FAIL() << "the program went on";
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 1);
      EXPECT_EQ(exit.message, std::string(" Ne morem odpreti datoteke ") + c.name + " !");
    }
    // A missing folder must not be created on the way to the failure.
    EXPECT_FALSE(fs::exists(a.root / "NOVA"));
  }
}

// A name that leads to a statistics file or onto drive C is refused with
// the reason, and asked again; a bare name goes to drive A.
TEST(ProductFile, ANameThatWouldEmptyAKeptFileIsAskedAgain) {
  Harness h;
  DriveA a(h, "product-refused");
  const fs::path c = temp_folder("product-refused-c");
  h.e.drives.roots['C'] = c;
  // Kept files are refused whatever the case of the typed name: the first attempt below uses small
  // letters.
  h.e.drives.kept_files = {"A:\\DRUXSTA.TXT"};
  std::ofstream(a.root / "DRUXSTA.TXT") << "kept";
  for (const char* name : {"a:\\druxsta.txt", "C:\\VAJA.TXT"}) {
    h.backend.push_text(name);
    h.backend.push_key(keys::kEnter);
  }
  h.backend.push_text("..\\izdelek.txt");
  h.backend.push_key(keys::kEnter);
  // Later output overwrites each refusal, so the history has to be on before the call for
  // ever_shown to find them.
  h.backend.keep_history(true);
  session::open_product_file(h.con, h.e.product, h.e.drives, h.e.user_name, h.e.system_date);
  EXPECT_TRUE(h.ever_shown("V to datoteko se shranjuje statistika. Izberi drugo ime!"));
  EXPECT_TRUE(h.ever_shown("Na disk C ni dovoljeno pisati: na njem so vaje. Izberi drugo ime!"));
  // One beep for each refused name, none for the accepted one.
  EXPECT_EQ(h.backend.beeps(), 2);
  EXPECT_EQ(read_all(a.root / "DRUXSTA.TXT"), "kept");
  EXPECT_TRUE(fs::is_empty(c));
  EXPECT_TRUE(fs::exists(a.root / "izdelek.txt"));
  EXPECT_EQ(h.e.product.name, "A:\\..\\izdelek.txt");
  session::write_product_summary(h.e.product, h.e.stats, h.backend.ticks());
  fs::remove_all(c);
}

// A line the file does not take ends the program with status 1 after a box
// that waits for a key; the message is repeated for stderr, and the file
// keeps what it had.
TEST(ProductFile, AFailedWriteIsToldAndEndsTheProgramWithStatus1) {
  Harness h;
  DriveA a(h, "product-failed");
  std::ofstream(a.root / "IZDELEK.TXT") << "header\r\n";
  h.e.product.name = "A:\\IZDELEK.TXT";
  // A stream opened for reading makes the write fail reliably, without needing a full disk.
  h.e.product.file = std::fopen((a.root / "IZDELEK.TXT").c_str(), "rb");  // takes no writes
  EXPECT_FALSE(session::write_product_line(h.e.product, "vrstica"));
  EXPECT_EQ(read_all(a.root / "IZDELEK.TXT"), "header\r\n");
  h.backend.push_key('x');
  h.backend.keep_history(true);
  try {
    session::fail_write(h.con, h.e.product.name);
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.message, " Ne morem pisati v datoteko A:\\IZDELEK.TXT!");
  }
  EXPECT_EQ(h.backend.keys_left(), 0u);
  EXPECT_TRUE(h.ever_shown(" Ne morem pisati v datoteko A:\\IZDELEK.TXT!"));
  // fail_write receives only the console and the name, so the handle is still open and the test
  // closes it.
  std::fclose(h.e.product.file);
}

// DRUX_VIEWER="less -R": the viewer's own words come first, then a copy
// of the file in the locale's character set, gone once the viewer ends.
TEST(Viewer, TheOutsideViewerGetsItsArgumentsAndAConvertedCopy) {
  const struct {
    const char* command;
    std::vector<std::string> words;
  } cases[] = {
      {"/opt/stand-in/show", {"/opt/stand-in/show"}},
      {"less -R", {"less", "-R"}},
      {"  most  '-s x' \"a\\\"b\" c\\ d ", {"most", "-s x", "a\"b", "c d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Harness h;
    DriveA a(h, "viewer");
    std::ofstream(a.root / "DRUXSTA.TXT", std::ios::binary) << "\x9F\xB0x\r\n";  // č░x
    h.e.viewer_program = c.command;
    std::string seen;
    fs::path copy;
    h.backend.set_program([&](const std::string&, const std::vector<std::string>& args) {
      copy = args.back();
      seen = read_all(copy);
      return 0;
    });
    const auto before = h.con.cells();
    viewer::run_statistics_viewer(h.con, h.e.drives, h.e.profile.stats.statistics_file,
                                  h.e.viewer_program);
    ASSERT_EQ(h.backend.programs_run().size(), 1u);
    const auto& run = h.backend.programs_run()[0];
    std::vector<std::string> words{run.program};
    // The last argument is the path of the copy, checked separately; the words before it must
    // match the command.
    words.insert(words.end(), run.args.begin(), run.args.end() - 1);
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(copy.filename(), "DRUXSTA.TXT");
    EXPECT_NE(copy.parent_path(), a.root);
    EXPECT_EQ(seen, platform::encode(platform::locale_charset(), "\x9F\xB0x\r\n"));
    EXPECT_EQ(seen.back(), '\n');
    // The copy has a folder of its own, which must disappear along with it.
    EXPECT_FALSE(fs::exists(copy.parent_path()));
    EXPECT_TRUE(h.con.cells() == before);
  }
}

// A viewer that cannot be started leaves the file to the viewer of our own.
TEST(Viewer, AViewerThatCannotStartFallsBackToTheOwnViewer) {
  Harness h;
  DriveA a(h, "viewer-missing");
  std::ofstream(a.root / "DRUXSTA.TXT", std::ios::binary) << "vrstica 1\r\n";
  h.e.viewer_program = "/nonexistent/viewer";
  // Status -1 stands for a program that could not be started; the Esc queued next is for the
  // built-in viewer that takes over.
  h.backend.set_program_status(-1);
  h.backend.push_key(keys::kEsc);
  viewer::run_statistics_viewer(h.con, h.e.drives, h.e.profile.stats.statistics_file,
                                h.e.viewer_program);
  EXPECT_EQ(h.backend.programs_run().size(), 1u);
  EXPECT_EQ(h.backend.keys_left(), 0u);
  EXPECT_EQ(shown(h, 1, 1, 9), "vrstica 1");
}

TEST(Viewer, BuiltInViewerScrollsThroughTheFile) {
  // This harness only maps the shared folder. Each case below gets a fresh one pointed at the same
  // file.
  Harness base;
  DriveA a(base, "viewer-own");
  {
    std::ofstream out(a.root / "DRUXSTA.TXT", std::ios::binary);
    for (int i = 1; i <= 30; ++i) out << "vrstica " << i << " \x9F\xB0\r\n";  // č ░
  }
  const struct {
    std::initializer_list<int> keys;
    // The line expected at the top of the screen when the viewer ends. Text takes 24 rows and row
    // 25 is the status line, so with 30 lines the top can go no further than 30 - 24 + 1 = 7.
    int first_line;
  } cases[] = {
      {{27}, 1},
      {{keys::kDown, keys::kDown, keys::kEnter}, 3},         // Down
      {{keys::kDown, keys::kUp, keys::kUp, keys::kEsc}, 1},  // Up stops at the top
      {{keys::kPageDown, keys::kEsc}, 7},                    // PgDn stops at the last full screen
      {{keys::kEnd, keys::kPageUp, keys::kEsc}, 1},          // End, PgUp
      {{keys::kEnd, keys::kHome, keys::kDown, 'q', keys::kEsc},
       2},  // End, Home, Down, an ignored key
  };
  for (const auto& c : cases) {
    Harness h;
    h.e.drives.roots['A'] = a.root;
    h.backend.push_keys(c.keys);
    viewer::run_statistics_viewer(h.con, h.e.drives, h.e.profile.stats.statistics_file,
                                  h.e.viewer_program);
    EXPECT_EQ(h.backend.keys_left(), 0u);
    const std::string first = "vrstica " + std::to_string(c.first_line) + " \x9F\xB0";
    EXPECT_EQ(shown(h, 1, 1, 80), first + std::string(80 - first.size(), ' '));
    // Cell 24 * 80 is the first of row 25; the status line is shown in reverse colours.
    EXPECT_EQ(h.backend.presented()[24 * 80].attr, 0x70);
    EXPECT_EQ(shown(h, 1, 25, 15), " A:\\DRUXSTA.TXT");
  }
}

TEST(Viewer, BuiltInViewerSaysSoWhenThereIsNoFile) {
  Harness h;
  DriveA a(h, "viewer-none");
  // Del is just a key with no meaning of its own here, since any key must close the notice.
  h.backend.push_key(keys::kDel);
  viewer::run_statistics_viewer(h.con, h.e.drives, h.e.profile.stats.statistics_file,
                                h.e.viewer_program);
  EXPECT_EQ(h.backend.keys_left(), 0u);
  std::string screen;
  // All rows are joined, so the test does not depend on where the notice is placed.
  for (int r = 1; r <= 25; ++r) screen += shown(h, 1, r, 80);
  EXPECT_NE(screen.find(cp("A:\\DRUXSTA.TXT še ne obstaja."_cp)), std::string::npos);
  EXPECT_NE(screen.find("PRITISNI POLJUBNO TIPKO"), std::string::npos);
}

}  // namespace
}  // namespace drux::test
