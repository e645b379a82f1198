// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/progress_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "stats/progress_view.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// A code page 852 literal as a string of its own (made by a call: clang
// must not fold it into a constant).
std::string str(std::string_view text) {
  return std::string(text);
}

// Takes the single byte that a letter has in code page 852; the literal must not be empty.
char cp(std::string_view s) {
  return s[0];
}

// The estimate of a key typed in exercises of `hits` and `misses` each.
stats::KeyEstimate typed(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> rows,
                         std::optional<std::uint32_t> ms = {}) {
  std::vector<stats::KeyObservation> o;
  for (auto [hits, misses] : rows) o.push_back({hits, misses, ms});
  return stats::estimate_key(o);
}

stats::ExercisePoint point(double speed, double errors, int day = 4) {
  stats::ExercisePoint p;
  p.gross_speed = speed;
  p.error_percent = errors;
  p.date = {day, 1, 2027};
  p.program = "DRUX";
  p.exercise = 50;
  return p;
}

// A record of a few keys, a few exercises, and keys to practise.
stats::ProgressView sample_view() {
  stats::ProgressView v;
  auto& k = v.keys;
  k['f'] = typed({{45, 5}, {45, 5}}, 250);  // 10 %: red, weak
  k['j'] = typed({{200, 1}, {199, 0}}, 180);
  k['d'] = typed({{48, 2}, {48, 2}}, 300);
  k[static_cast<unsigned char>(cp("č"_cp))] = typed({{25, 5}});  // red, as Č on its cap
  k['s'] = typed({{9, 3}}, 500);                                 // too few strokes to be rated
  k['a'] = typed({{30, 0}}, 200);
  k['1'] = typed({{10, 4}});  // too few
  k['+'] = typed({{100, 0}});
  k[' '] = typed({{300, 1}});
  v.weakest = str("č"_cp) + "f";
  v.practice_keys = v.weakest;
  v.progress.recent = {point(150.0, 10.0, 2), point(75.0, 0.0, 3), point(0.0, 1.0, 4)};
  v.speed_target = 100;
  v.next.advice = stats::Advice::practise_keys;
  v.next.keys = v.practice_keys;
  v.streak_days = 3;
  v.shown_exercise = 50;
  return v;
}

struct Page : ::testing::Test {
  Harness h;
  // Cap interior: the three cells right of the cap's left column.
  std::string cap(int left, int top) const { return h.text(left + 1, top + 1, 3); }
};

TEST_F(Page, ColoursEachRatedKeyByItsEstimateAndShadesItForDisplaysWithoutColour) {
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
      {"G", 30, 6, " G ", c.work},  {"S", 12, 6, " S ", c.key},   {"1", 3, 2, " 1 ", c.work},
      {"+", 69, 2, "░+░"_cp, 0x2F},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(cap(k.left, k.top), k.interior);
    EXPECT_EQ(h.attr(k.left, k.top), k.attribute);          // the frame
    EXPECT_EQ(h.attr(k.left + 2, k.top + 1), k.attribute);  // the letter
  }
  EXPECT_EQ(h.text(17, 11, 3), str("║░ "_cp));
  EXPECT_EQ(h.attr(40, 11), 0x2F);
  // The legend shows every colour the caps take: the three bands beside the
  // space bar, and a home key's and another key's colours without an
  // estimate.
  EXPECT_EQ(h.text(3, 12, 11), str("░ ░ pod 2 %"_cp));
  EXPECT_EQ(h.text(62, 11, 12), str("▒ ▒ 2 do 6 %"_cp));
  EXPECT_EQ(h.text(62, 12, 11), str("▓ ▓ nad 6 %"_cp));
  EXPECT_EQ(h.attr(4, 12), 0x2F);
  EXPECT_EQ(h.attr(63, 11), 0x6E);
  EXPECT_EQ(h.attr(63, 12), 0x4F);
  // The lower caps keep their last line above the legend.
  EXPECT_EQ(h.text(63, 10, 5), str("└───┘"_cp));
  EXPECT_EQ(h.text(9, 10, 5), str("└───┘"_cp));
  EXPECT_EQ(h.text(3, 11, 13), "     ni ocene");
  EXPECT_EQ(h.attr(3, 11), c.key);
  EXPECT_EQ(h.attr(5, 11), c.work);
}

TEST_F(Page, OnAMonochromeDisplayTheShadesAloneTellTheBands) {
  h.backend.set_monochrome(true);
  h.con.display_init();
  guide::draw_progress_page(h.con, sample_view());
  const auto& c = h.con.colours();
  EXPECT_EQ(cap(24, 6), str("▓F▓"_cp));
  EXPECT_EQ(h.attr(25, 7), c.key);
  EXPECT_EQ(cap(18, 6), str("▒D▒"_cp));
  EXPECT_EQ(cap(42, 6), str("░J░"_cp));
  EXPECT_EQ(h.text(62, 12, 3), str("▓ ▓"_cp));
}

TEST_F(Page, ListsTheWeakKeysWithEstimateTrendStrokesAndTime) {
  auto v = sample_view();
  // č got worse lately; f is getting better.
  v.keys[static_cast<unsigned char>(cp("č"_cp))] = typed({{100, 0}, {100, 0}, {40, 10}});
  v.keys['f'] = typed({{40, 10}, {40, 10}, {50, 1}, {50, 0}}, 250);
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(2, 13, 19), str(" NAJŠIBKEJŠE TIPKE "_cp));
  EXPECT_EQ(h.text(3, 14, 26), "tipka    napake udarci  ms");
  const auto& c = v.keys[static_cast<unsigned char>(cp("č"_cp))];
  const auto& f = v.keys['f'];
  char row[64];
  std::snprintf(row, sizeof row, "%-9s%5.1f%%\x18%6d   -", "\x9F", c.miss_rate * 100, 250);
  std::string expected = row;
  std::replace(expected.begin(), expected.end(), '.', ',');
  EXPECT_EQ(h.text(3, 15, 26), expected);
  std::snprintf(row, sizeof row, "f        %5.1f%%\x19%6d%4d", f.miss_rate * 100, 201,
                static_cast<int>(*f.ms + 0.5));
  expected = row;
  std::replace(expected.begin(), expected.end(), '.', ',');
  EXPECT_EQ(h.text(3, 16, 26), expected);
  // Only the weak keys: no padding with keys that are fine.
  EXPECT_EQ(h.text(3, 17, 26), std::string(26, ' '));
  EXPECT_EQ(h.text(3, 21, 24), "Cilj: manj kot 3 % napak");
  EXPECT_EQ(h.text(3, 22, 19), "Dni vaje zapored: 3");
}

TEST_F(Page, SaysWhyNoKeyIsListed) {
  stats::ProgressView v;
  v.keys['f'] = typed({{10, 2}});
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(3, 15, 19), "Oceno dobi tipka po");
  EXPECT_EQ(h.text(3, 16, 21), str("približno 20 udarcih."_cp));
  v.keys['f'] = typed({{100, 0}});
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(3, 15, 22), str("Nobena tipka ni šibka."_cp));
}

TEST_F(Page, NamesSignsInTheListSoThatTheyRead) {
  stats::ProgressView v;
  for (char k : std::string(",\"<7")) v.keys[static_cast<unsigned char>(k)] = typed({{70, 30}});
  v.weakest = ",\"<7";
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.text(3, 15, 9), "vejica   ");
  EXPECT_EQ(h.text(3, 16, 9), "narekovaj");
  EXPECT_EQ(h.text(3, 17, 9), str("»<«      "_cp));
  EXPECT_EQ(h.text(3, 18, 9), "7        ");
}

// The chart of error rates: a rate as tall as its share of the scale.
std::string error_column(Harness& h, int column) {
  std::string cells;
  for (int row = 19; row <= 22; ++row) cells += h.text(column, row, 1);
  return cells;
}

TEST_F(Page, ChartsHaveEightLevelsFiguresDatesAndTheTargetAsALine) {
  auto v = sample_view();
  v.progress.recent = {point(120.0, 3.0, 28), point(90.0, 1.0, 2), point(60.0, 0.0, 4)};
  v.progress.recent[0].date = {28, 12, 2026};
  guide::draw_progress_page(h.con, v);
  const std::string full("█"_cp), half("▄"_cp), line("─"_cp), none(" ");
  EXPECT_EQ(h.text(31, 13, 29), str(" HITROST (udarcev na minuto) "_cp));
  EXPECT_EQ(h.text(31, 18, 25), str("NAPAKE (odstotek udarcev)"_cp));
  // Errors up to 3 % against the 3 % target: the scale's top is 4,8 % over
  // eight half rows, the target in the middle of the third row from below.
  EXPECT_EQ(h.text(31, 19, 6), str("4,8 %┤"_cp));
  EXPECT_EQ(h.text(31, 20, 6), str("  3 %┼"_cp));
  EXPECT_EQ(h.text(31, 21, 6), str("     │"_cp));
  EXPECT_EQ(h.text(31, 22, 6), str("    0┤"_cp));
  EXPECT_EQ(h.text(37, 20, 3), line + line + line);
  // 3 % is five half rows, 1 % two: visibly different bars.
  EXPECT_EQ(error_column(h, 74), none + half + full + full);
  EXPECT_EQ(error_column(h, 75), none + line + none + full);
  EXPECT_EQ(error_column(h, 76), none + line + none + none);
  EXPECT_EQ(h.attr(74, 22), 0x0C);
  // Speeds against the target of 100: the top at 160, the target's row.
  EXPECT_EQ(h.text(31, 14, 6), str("  160┤"_cp));
  EXPECT_EQ(h.text(31, 15, 6), str("  100┼"_cp));
  EXPECT_EQ(h.attr(74, 17), 0x0B);
  // The dates of the first and the last exercise, in the rule below.
  EXPECT_EQ(h.text(62, 23, 9), " 28. 12. ");
  EXPECT_EQ(h.text(71, 23, 7), " 4. 1. ");
}

TEST_F(Page, TheNextStepAndThePrompt) {
  auto v = sample_view();
  const struct {
    stats::Advice advice;
    std::optional<stats::Attempt> attempt;
    std::string keys;
    std::string text;
    bool enter;
  } cases[] = {
      {stats::Advice::practise_keys,
       {},
       "\",",
       "Vadi šibki tipki narekovaj in vejica: pritisni ENTER.",
       true},
      {stats::Advice::practise_keys, {}, "f", "Vadi šibko tipko f: pritisni ENTER.", true},
      {stats::Advice::practise_keys,
       {},
       "fjk",
       "Vadi šibke tipke f, j in k: pritisni ENTER.",
       true},
      {stats::Advice::practise_after_exercise,
       {},
       "f",
       "Vajo za šibke tipke začneš po končani vaji.",
       false},
      {stats::Advice::practice_text_short,
       {},
       "fjk",
       "Naučene besede še ne dajo vaje za f, j in k: vadi v naslednjih vajah.",
       false},
      {stats::Advice::repeat_for_accuracy, stats::Attempt{0.042, 150}, "",
       "Ponovi vajo 050: 4,2 % napak, cilj je manj kot 3 %.", false},
      {stats::Advice::repeat_for_speed, stats::Attempt{0.01, 85}, "",
       "Ponovi vajo 050 za hitrost: 85 udarcev na minuto, cilj je 100.", false},
      {stats::Advice::go_on, stats::Attempt{0.01, 150}, "",
       "Vaja 050 je opravljena: pojdi na naslednjo (F10).", false},
      {stats::Advice::finish_exercise,
       {},
       "",
       "Natipkaj vajo 050 do konca, potem bo tu nasvet za naprej.",
       false},
  };
  for (const auto& c : cases) {
    v.next.advice = c.advice;
    v.next.attempt = c.attempt;
    v.next.keys = c.keys;
    v.next.speed_target = 100;
    guide::draw_progress_page(h.con, v);
    const std::string text = str(cp852::from_utf8(c.text));
    EXPECT_EQ(h.text(3, 24, static_cast<int>(text.size())), text);
    if (c.enter)
      EXPECT_EQ(h.text(18, 25, 47), str(" ENTER=vaja za šibke tipke   druga tipka=nazaj "_cp));
    else
      EXPECT_EQ(h.text(18, 25, 43), str("  PRITISNI POLJUBNO TIPKO ZA NADALJEVANJE! "_cp));
  }
}

// Figures no row can hold and control characters as keys: the page converts
// no double it cannot hold into an int (the sanitizer build checks), sends
// no control byte to the console, and keeps every figure inside its column
// and the frame whole.
TEST_F(Page, FiguresPastEveryBoundStayInsideTheirColumns) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  stats::ProgressView v;
  v.progress.recent = {point(1e300, 1e300), point(nan, nan), point(inf, -inf), point(-1e300, 0),
                       point(35e6, 250.0)};
  v.keys['\a'] = typed({{100, 50}}, 300);
  v.keys['f'] = typed({{4'000'000'000u, 4'000'000'000u}}, 4'000'000'000u);
  v.weakest = "\af";
  v.speed_target = 100;
  v.streak_days = 1'000'000;
  v.error_target = 0.123;  // a teacher's DRUX_ERROR_TARGET=12,3
  guide::draw_progress_page(h.con, v);
  EXPECT_EQ(h.backend.beeps(), 0);
  EXPECT_EQ(h.text(1, 1, 1), str("╔"_cp));
  EXPECT_EQ(h.text(80, 25, 1), str("╝"_cp));
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(h.text(1, row, 1), row == 13 || row == 23 ? str("╠"_cp) : str("║"_cp)) << row;
    EXPECT_EQ(h.text(80, row, 1), row == 13 || row == 23 ? str("╣"_cp) : str("║"_cp)) << row;
  }
  for (int row = 14; row <= 22; ++row) EXPECT_EQ(h.text(29, row, 1), str("║"_cp)) << row;
  for (int row = 14; row <= 22; ++row) EXPECT_EQ(h.text(36, row, 1) != " ", true) << row;
  EXPECT_EQ(h.text(3, 15, 9), str("»?«      "_cp));
  EXPECT_EQ(h.text(3, 16, 26).substr(0, 1), "f");
  EXPECT_EQ(h.text(3, 21, 26), "Cilj: pod 12,3 % napak    ");
  EXPECT_EQ(h.text(3, 22, 24), "Dni vaje zapored: 9999+ ");
}

// The whole road of a record: keys judged, rows written, read back,
// estimated, shown.
TEST_F(Page, KeysMissedInAnExerciseShowRedOnTheKeyboardAndInThePractice) {
  const auto root = temp_folder("progress-page");
  platform::DriveMap drives;
  drives.roots['A'] = root;
  stats::KeyTally tally;
  std::uint64_t now = 0;
  for (int i = 0; i < 40; ++i) {
    tally.count_hit('f', now += 200);
    tally.count_hit('j', now += 200);
    tally.count_hit('d', now += 200);
    if (i % 3 == 0) tally.count_miss('d', now += 300);
  }
  tally.count_miss('j', now += 300);
  const stats::HistoryStamp stamp{{25, 12, 2026}, {14, 3, 27, 0}, "DRUX", "Ana", 12, ""};
  ASSERT_TRUE(stats::write_history(drives, stamp, {1, 135, 15, 30.0, 270.0, ""},
                                   stats::char_figures(tally)));
  const std::vector<std::string> taught = {"fff jjj ddd fjd"};
  stats::PageContext context;
  context.program = "DRUX";
  context.shown_exercise = 12;
  context.taught = taught;
  const auto view =
      stats::progress_view(stats::read_progress(stats::history_paths(drives),
                                                {" ana", true, {25, 12, 2026}, "DRUX"}, {}),
                           context);
  std::filesystem::remove_all(root);
  guide::draw_progress_page(h.con, view);
  EXPECT_EQ(cap(18, 6), str("▓D▓"_cp));  // 14 misses in 54
  EXPECT_EQ(h.attr(19, 7), 0x4F);
  EXPECT_EQ(cap(24, 6), str("░F░"_cp));
  EXPECT_EQ(view.weakest, "d");  // j's one miss in 41 is no weakness
  EXPECT_EQ(h.text(3, 15, 1), "d");
  EXPECT_EQ(view.next.advice, stats::Advice::practise_keys);
  EXPECT_EQ(h.text(76, 22, 1), str("█"_cp));  // 11 % errors in the chart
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
    // The key has to be queued before the call, which returns only after reading one.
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
  // A whole screen saved here takes up the room the page would need for its own copy.
  ASSERT_TRUE(h.con.push_screen_rect(1, 1, 80, 25));
  const auto used = h.con.stack().used();
  h.backend.push_key('x');
  // 0 is no key code, so a caller can tell a page that was not shown from one that was closed; the
  // x stays queued.
  EXPECT_EQ(guide::show_progress_page(h.con, sample_view()), 0);
  EXPECT_EQ(h.backend.keys_left(), 1u);
  EXPECT_EQ(h.backend.beeps(), 1);
  EXPECT_EQ(h.con.cells(), before);
  EXPECT_EQ(h.con.stack().used(), used);
}

}  // namespace
}  // namespace drux::test
