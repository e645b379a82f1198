// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/progress_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "guide/keyboard_guide.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// A code page 852 literal as a string of its own (made by a call: clang
// must not fold it into a constant).
std::string str(std::string_view text) {
  return std::string(text);
}

using stats::RateBand;

TEST(ProgressPage, RateBandsMeetAtTwoAndSixPercent) {
  struct Case {
    std::uint32_t hits, misses;
    RateBand band;
  };
  const Case cases[] = {
      {0, 0, RateBand::none},    {1, 0, RateBand::low},     {50, 1, RateBand::low},
      {49, 1, RateBand::middle}, {94, 6, RateBand::middle}, {93, 7, RateBand::high},
      {0, 3, RateBand::high},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stats::rate_band({c.hits, c.misses, {}}), c.band) << c.hits << "/" << c.misses;
}

char cp(std::string_view s) {
  return s[0];
}

// A record of a few keys, a few exercises, and keys to practise.
stats::ProgressView sample_view() {
  stats::ProgressView v;
  auto& k = v.progress.keys;
  k['f'] = {90, 10, 250};                                   // 10 %
  k['j'] = {400, 2, 180};                                   // 0.5 %
  k['d'] = {96, 4, 300};                                    // 4 %
  k[static_cast<unsigned char>(cp("č"_cp))] = {25, 5, {}};  // 16.7 %, as Č on its cap
  k['s'] = {19, 10, 500};                                   // too few hits to be rated
  k['a'] = {30, 0, 200};
  k['e'] = {60, 3, 210};
  k['i'] = {60, 2, 220};
  k['o'] = {60, 1, 230};
  k['1'] = {10, 5, 400};  // red, but too few hits for the list
  k['+'] = {100, 0, 300};
  k[' '] = {300, 1, 150};
  v.progress.recent = {{150.0, 10.0}, {75.0, 0.0}, {0.0, 1.0}};
  v.practice_keys = str("č"_cp) + "fd";
  return v;
}

struct Page : ::testing::Test {
  Harness h;
  // Cap interior: the three cells right of the cap's left column.
  std::string cap(int left, int top) const { return h.text(left + 1, top + 1, 3); }
};

TEST_F(Page, ColoursEachKeyByItsMissRateAndShadesItForDisplaysWithoutColour) {
  guide::draw_progress_page(h.con, sample_view());
  struct Case {
    const char* key;
    int left, top;
    std::string_view interior;
    std::uint8_t attribute;
  };
  const auto& c = h.con.colours();
  const std::vector<Case> cases = {
      {"F", 24, 6, "▓F▓"_cp, 0x4F}, {"Č", 60, 6, "▓Č▓"_cp, 0x4F}, {"D", 18, 6, "▒D▒"_cp, 0x6E},
      {"J", 42, 6, "░J░"_cp, 0x2F}, {"A", 6, 6, "░A░"_cp, 0x2F},  {"K", 48, 6, " K ", c.key},
      {"G", 30, 6, " G ", c.work},  {"E", 16, 4, "▒E▒"_cp, 0x6E}, {"O", 52, 4, "░O░"_cp, 0x2F},
      {"M", 45, 8, " M ", c.work},  {"1", 3, 2, "▓1▓"_cp, 0x4F},  {"0", 57, 2, " 0 ", c.work},
      {"+", 69, 2, "░+░"_cp, 0x2F},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(cap(k.left, k.top), k.interior);
    EXPECT_EQ(h.attr(k.left, k.top), k.attribute);          // the frame
    EXPECT_EQ(h.attr(k.left + 2, k.top + 1), k.attribute);  // the letter
  }
  // The space bar, a thumbs' key, is coloured and shaded as the others.
  EXPECT_EQ(h.text(17, 11, 3), str("║░ "_cp));
  EXPECT_EQ(h.text(57, 11, 3), str(" ░║"_cp));
  EXPECT_EQ(h.attr(40, 11), 0x2F);
  EXPECT_EQ(h.attr(17, 10), 0x2F);
  // Rows of caps share their lines, joined where they meet; home keys keep
  // their double frame whatever their colour.
  EXPECT_EQ(h.text(3, 4, 12), str("└┬──┴┐└┬──┴┐"_cp));
  EXPECT_EQ(h.text(4, 6, 13), str("└─╦═╩═╬─╦═╩═╬"_cp));
  EXPECT_EQ(h.text(24, 7, 5), str("║▓F▓║"_cp));
  EXPECT_EQ(h.text(30, 7, 5), str("│ G │"_cp));
  EXPECT_EQ(h.text(4, 13, 74), str("Zadnjih 30 dni:      brez podatkov  ░ ░ pod 2 %  "
                                   "▒ ▒ 2 do 6 %  ▓ ▓ nad 6 %"_cp));
  EXPECT_EQ(h.attr(40, 13), 0x2F);
  EXPECT_EQ(h.attr(53, 13), 0x6E);
  EXPECT_EQ(h.attr(67, 13), 0x4F);
}

TEST_F(Page, OnAMonochromeDisplayTheShadesAloneTellTheRates) {
  h.backend.set_monochrome(true);
  h.con.display_init();
  guide::draw_progress_page(h.con, sample_view());
  const auto& c = h.con.colours();
  EXPECT_EQ(cap(24, 6), str("▓F▓"_cp));
  EXPECT_EQ(h.attr(25, 7), c.key);
  EXPECT_EQ(cap(18, 6), str("▒D▒"_cp));
  EXPECT_EQ(cap(42, 6), str("░J░"_cp));
  EXPECT_EQ(cap(30, 6), " G ");
  EXPECT_EQ(h.attr(31, 7), c.work);
  EXPECT_EQ(cap(3, 2), str("▓1▓"_cp));
  EXPECT_EQ(h.attr(4, 3), c.work);
  EXPECT_EQ(h.text(18, 11, 1), str("░"_cp));
  EXPECT_EQ(h.attr(18, 11), c.key);
  for (int col = 2; col < 80; ++col)
    for (int row = 2; row < 25; ++row) {
      const auto a = h.attr(col, row);
      // The scheme's own attributes and the frame's: no colour of a rate.
      ASSERT_TRUE(a == c.key || a == c.work || a == c.page || a == c.help_heading || a == 0x0F)
          << col << "," << row << " " << int(a);
    }
}

TEST_F(Page, ListsTheFiveWeakestRatedKeysWithRateAndTime) {
  guide::draw_progress_page(h.con, sample_view());
  EXPECT_EQ(h.text(3, 15, 17), str("NAJŠIBKEJŠE TIPKE"_cp));
  EXPECT_EQ(h.text(3, 16, 26), str("tipka       napake     čas"_cp));
  // s has more misses than any but too few hits; a has none.
  const std::string rows[] = {
      str("č           16,7 %       -"_cp), "f           10,0 %  250 ms",
      "e            4,8 %  210 ms",         "d            4,0 %  300 ms",
      "i            3,2 %  220 ms",
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.text(3, 17 + i, 26), rows[i]);
  EXPECT_EQ(h.text(3, 22, 26), std::string(26, ' '));

  stats::ProgressView few;
  few.progress.keys['f'] = {19, 5, 100};
  guide::draw_progress_page(h.con, few);
  EXPECT_EQ(h.text(3, 17, 23), "Premalo podatkov: tipka");
}

TEST_F(Page, KeysWithoutAMissAreListedTooTheSlowerFirst) {
  stats::ProgressView v;
  auto& k = v.progress.keys;
  k['f'] = {40, 0, 200};
  k['j'] = {40, 0, 300};
  k['k'] = {40, 0, {}};
  k['d'] = {19, 0, 900};  // too few hits
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(3, 16, 5), "tipka");
  EXPECT_EQ(h.text(3, 17, 26), "j            0,0 %  300 ms");
  EXPECT_EQ(h.text(3, 18, 26), "f            0,0 %  200 ms");
  EXPECT_EQ(h.text(3, 19, 26), "k            0,0 %       -");
  EXPECT_EQ(h.text(3, 20, 26), std::string(26, ' '));
}

TEST_F(Page, NamesSignsInTheListSoThatTheyRead) {
  stats::ProgressView v;
  auto& k = v.progress.keys;
  k[' '] = {100, 50, 150};
  k[','] = {100, 40, 250};
  k['"'] = {100, 30, 350};
  k['<'] = {100, 20, 450};
  k['7'] = {100, 10, 550};
  guide::draw_progress_page(h.con, v);
  const std::string rows[] = {
      "preslednica 33,3 %  150 ms", "vejica      28,6 %  250 ms",
      "narekovaj   23,1 %  350 ms", str("»<«         16,7 %  450 ms"_cp),
      "7            9,1 %  550 ms",
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.text(3, 17 + i, 26), rows[i]);
}

TEST_F(Page, ChartsTheExercisesNewestOnTheRightAgainstTheirScales) {
  guide::draw_progress_page(h.con, sample_view());
  const std::string full("█"_cp), half("▄"_cp);
  EXPECT_EQ(h.text(31, 15, 27), str("HITROST (udarcev na minuto)"_cp));
  EXPECT_EQ(h.text(31, 16, 6), str("  150┤"_cp));
  EXPECT_EQ(h.text(31, 18, 6), str("    0┤"_cp));
  EXPECT_EQ(h.text(31, 19, 25), str("NAPAKE (odstotek udarcev)"_cp));
  EXPECT_EQ(h.text(31, 20, 6), str(" 10 %┤"_cp));
  EXPECT_EQ(h.text(31, 21, 6), str("    0┤"_cp));
  // Columns 74 to 76: speeds 150, 75 and 0; errors 10 %, 0 % and 1 %.
  const std::string speeds[] = {full + " ", full + half, full + full};
  for (int row = 16; row <= 18; ++row) {
    EXPECT_EQ(h.text(73, row, 1), " ");
    EXPECT_EQ(h.text(74, row, 2), speeds[row - 16]);
    EXPECT_EQ(h.text(76, row, 1), " ");
  }
  for (int row = 20; row <= 21; ++row) {
    EXPECT_EQ(h.text(74, row, 1), full);
    EXPECT_EQ(h.text(75, row, 1), " ");
    EXPECT_EQ(h.text(76, row, 1), row == 21 ? half : " ");
  }
  EXPECT_EQ(h.attr(74, 16), 0x0B);
  EXPECT_EQ(h.attr(74, 20), 0x0C);
  EXPECT_EQ(h.text(37, 22, 40), str("← starejše   število vaj:  3   novejše →"_cp));
}

TEST_F(Page, ScalesGrowWithTheFigures) {
  stats::ProgressView v;
  v.progress.recent = {{301.0, 37.0}};
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(31, 16, 5), "  350");
  EXPECT_EQ(h.text(31, 20, 5), " 50 %");
  v.progress.recent = {{20.0, 0.5}};
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(31, 16, 5), "   50");
  EXPECT_EQ(h.text(31, 20, 5), "  5 %");
}

TEST_F(Page, NamesTheKeysToPractiseOrSaysThereAreNone) {
  auto v = sample_view();
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(3, 24, 44), str("Vaja za šibke tipke č, f, d: pritisni ENTER."_cp));
  EXPECT_EQ(h.text(18, 25, 47), str(" ENTER=vaja za šibke tipke   druga tipka=nazaj "_cp));

  // A lone sign between commas would be lost: signs go by their names.
  v.practice_keys = "\",.";
  guide::draw_progress_page(h.con, v);
  const auto signs = str("Vaja za šibke tipke narekovaj, vejica, pika: pritisni ENTER."_cp);
  EXPECT_EQ(h.text(3, 24, static_cast<int>(signs.size())), signs);

  v.practice_keys.clear();
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(3, 24, 26), str("Šibkih tipk za vajo še ni."_cp));
  EXPECT_EQ(h.text(18, 25, 43), str("  PRITISNI POLJUBNO TIPKO ZA NADALJEVANJE! "_cp));

  guide::draw_progress_page(h.con, stats::ProgressView{});
  EXPECT_EQ(h.text(3, 24, 55), str("Zapisov o tipkah še ni, zato še ni vaje za šibke tipke."_cp));
  EXPECT_EQ(h.text(39, 17, 24), str("Opravljene vaje bodo tu."_cp));
}

// Figures no row can hold (a session's own, or a record made some other
// way) and control characters as keys: the page converts no double it
// cannot hold into an int (the sanitizer build checks), sends no control
// byte to the console, and keeps every figure inside its column and the
// frame whole.
TEST_F(Page, FiguresPastEveryBoundStayInsideTheirColumns) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  stats::ProgressView v;
  v.progress.recent = {{1e300, 1e300}, {nan, nan}, {inf, -inf}, {-1e300, 0}, {35e6, 250.0}};
  v.progress.keys['f'] = {5'000'000'000'000, 4'000'000'000'000, 4'000'000'000u};
  v.progress.keys['\a'] = {100, 50, 300};
  v.progress.keys['\n'] = {100, 60, 300};
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.backend.beeps(), 0);
  EXPECT_EQ(h.text(1, 1, 1), str("╔"_cp));
  EXPECT_EQ(h.text(80, 25, 1), str("╝"_cp));
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(h.text(1, row, 1), row == 14 || row == 23 ? str("╠"_cp) : str("║"_cp)) << row;
    EXPECT_EQ(h.text(80, row, 1), row == 14 || row == 23 ? str("╣"_cp) : str("║"_cp)) << row;
  }
  for (int row = 15; row <= 22; ++row) EXPECT_EQ(h.text(29, row, 1), str("║"_cp)) << row;
  // The largest speed scale, clipped to the five cells before the axis.
  EXPECT_EQ(h.text(31, 16, 6), str("10000┤"_cp));
  EXPECT_EQ(h.text(31, 20, 6), str("100 %┤"_cp));
  // The weakest keys: a time too long for its column cut there, a control
  // character (which would ring the bell or move the cursor) by a stand-in.
  EXPECT_EQ(h.text(3, 17, 26), str("f           44,4 % 4000 ms"_cp));
  EXPECT_EQ(h.text(3, 18, 26), str("»?«         37,5 %  300 ms"_cp));
  EXPECT_EQ(h.text(3, 19, 26), str("»?«         33,3 %  300 ms"_cp));
}

// The whole road of a record: keys judged, rows written, read back, shown.
TEST_F(Page, KeysMissedInAnExerciseShowRedOnTheKeyboardAndInThePractice) {
  const auto root = temp_folder("progress-page");
  platform::DriveMap drives;
  drives.roots['A'] = root;
  stats::KeyTally tally;
  std::uint64_t now = 0;
  for (int i = 0; i < 30; ++i) {
    tally.count_hit('f', now += 200);
    tally.count_hit('j', now += 200);
    tally.count_hit('d', now += 200);
    if (i % 3 == 0) tally.count_miss('d', now += 300);
  }
  tally.count_miss('j', now += 300);
  const stats::HistoryStamp stamp{{25, 12, 2026}, {14, 3, 27, 0}, "DRUX", "Ana", 12};
  ASSERT_TRUE(stats::write_history(drives, stamp, {1, 101, 11, 30.0, 202.0, ""},
                                   stats::char_figures(tally)));

  const auto view = stats::progress_view(
      stats::read_progress(stats::history_paths(drives), {"Ana", true, {25, 12, 2026}}, {}));
  std::filesystem::remove_all(root);
  guide::draw_progress_page(h.con, view);
  EXPECT_EQ(cap(18, 6), str("▓D▓"_cp));  // 10 misses in 40
  EXPECT_EQ(h.attr(19, 7), 0x4F);
  EXPECT_EQ(cap(42, 6), str("▒J▒"_cp));  // 1 in 31
  EXPECT_EQ(cap(24, 6), str("░F░"_cp));
  EXPECT_EQ(h.attr(25, 7), 0x2F);
  EXPECT_EQ(view.practice_keys, "dj");
  EXPECT_EQ(h.text(3, 17, 26), "d           25,0 %  200 ms");
  EXPECT_EQ(h.text(76, 18, 1), str("█"_cp));  // the exercise in the chart
}

// The typing screen of a reach lesson under the page, as F11 finds it.
struct ShowPage : Page {
  void SetUp() override {
    h.show_typing_screen(50);
    h.con.cursor_hide();
    before = h.con.cells();
  }
  // The first cell of a row as last presented.
  std::string shown_text(int row) const {
    return std::string(
        1, static_cast<char>(h.backend.presented()[static_cast<std::size_t>((row - 1) * 80)].ch));
  }
  platform::Screen before{};
};

TEST_F(ShowPage, ReturnsTheKeyThatClosedItAndGivesEverythingBack) {
  for (int key : {static_cast<int>(keys::kEnter), keys::kEsc, keys::kF11, static_cast<int>('x')}) {
    SCOPED_TRACE(key);
    const auto state = h.con.get_console_state();
    const auto shape = h.con.cursor_shape();
    h.backend.push_key(key);
    EXPECT_EQ(guide::show_progress_page(h.con, sample_view()), key);
    EXPECT_EQ(h.backend.keys_left(), 0u);
    // While it waited, the page was on screen with the cursor hidden.
    EXPECT_EQ(shown_text(1), str("╔"_cp));
    EXPECT_FALSE(h.backend.presented_cursor_visible());
    EXPECT_EQ(h.con.cells(), before);
    EXPECT_TRUE(h.con.stack().empty());
    EXPECT_EQ(h.con.cursor_shape(), shape);
    const auto after = h.con.get_console_state();
    EXPECT_EQ(std::tuple(after.left, after.top, after.right, after.bottom, after.attribute,
                         after.cursor_column, after.cursor_row),
              std::tuple(state.left, state.top, state.right, state.bottom, state.attribute,
                         state.cursor_column, state.cursor_row));
  }
}

TEST_F(ShowPage, WithoutRoomToSaveTheScreenItIsNotShown) {
  ASSERT_TRUE(h.con.push_screen_rect(1, 1, 80, 25));
  const auto used = h.con.stack().used();
  h.backend.push_key('x');
  EXPECT_EQ(guide::show_progress_page(h.con, sample_view()), 0);
  EXPECT_EQ(h.backend.keys_left(), 1u);
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.con.cells(), before);
  EXPECT_EQ(h.con.stack().used(), used);
}

}  // namespace
}  // namespace drux::test
