// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/progress_page.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "content/practice_text.h"
#include "guide/key_caps.h"
#include "platform/cp852_literal.h"

namespace drux::guide {
namespace {

using console::Console;

// The keyboard sits as in the guide's full picture, its three rows pulled
// together: the reach arrows between them have no place here.
constexpr int cap_top(KeyRow row) {
  switch (row) {
    case KeyRow::upper: return 2;
    case KeyRow::home: return 5;
    case KeyRow::lower: return 8;
  }
  return 5;
}
constexpr int kLegendRow = 11;
constexpr int kUpperRuleRow = 12;
constexpr int kPanelTop = 13;
constexpr int kLowerRuleRow = 23;
constexpr int kPracticeRow = 24;
constexpr int kPromptRow = 25;
constexpr int kPanelDivider = 29;

constexpr int kWeakListed = 5;

// The chart: one column per exercise, the newest on the right, bars of
// half-cell steps against a scale written on its left.
constexpr int kScaleColumn = 31;  // five cells of figures, then the axis
constexpr int kAxisColumn = 36;
constexpr int kBarsColumn = 37;
constexpr int kSpeedTop = 14;
constexpr int kSpeedRows = 4;
constexpr int kErrorTitleRow = 18;
constexpr int kErrorTop = 19;
constexpr int kErrorRows = 3;
constexpr int kAgeRow = 22;
static_assert(kBarsColumn + stats::kRecentExercises - 1 < 80);

constexpr std::uint8_t kFrameAttribute = 0x0F;
constexpr std::uint8_t kTitleAttribute = 0x70;
constexpr std::uint8_t kSpeedAttribute = 0x0B;
constexpr std::uint8_t kErrorAttribute = 0x0C;

constexpr char kFull = "█"_cp.bytes[0];
constexpr char kLowerHalf = "▄"_cp.bytes[0];

// Colours of the bands, and a shade on both sides of the letter that tells
// them apart on a display without colours: the denser, the worse.
struct BandLook {
  std::uint8_t attribute;
  char shade;
};
constexpr BandLook kLow{0x2F, "░"_cp.bytes[0]};     // on green
constexpr BandLook kMiddle{0x6E, "▒"_cp.bytes[0]};  // on yellow
constexpr BandLook kHigh{0x4F, "▓"_cp.bytes[0]};    // on red

struct Look {
  std::uint8_t attribute;
  char shade;  // 0: none
};

Look look_of(const Console& con, RateBand band, bool home) {
  const auto& c = con.colours();
  const std::uint8_t usual = home ? c.key : c.work;
  const bool colours = !con.display_is_monochrome();
  switch (band) {
    case RateBand::none: return {usual, 0};
    case RateBand::low: return {colours ? kLow.attribute : usual, kLow.shade};
    case RateBand::middle: return {colours ? kMiddle.attribute : usual, kMiddle.shade};
    case RateBand::high: return {colours ? kHigh.attribute : usual, kHigh.shade};
  }
  return {usual, 0};
}

void put_at(Console& con, int column, int row, std::uint8_t attribute, std::string_view text) {
  con.set_window(1, 1, 80, 25);
  con.set_attribute(attribute);
  con.goto_xy(column, row);
  con.put_string(text);
}

// A cap's interior: the letter between two shades of its band.
std::string interior(char ch, const Look& look) {
  const char side = look.shade ? look.shade : ' ';
  return {side, ch, side};
}

// A letter's key and its capital's together, as one key types both.
stats::KeyProgress key_record(const stats::Progress& p, char cap) {
  return p.keys[static_cast<unsigned char>(content::key_of(cap))];
}

void draw_keyboard(Console& con, const stats::Progress& p) {
  for (const auto& cap : kCaps) {
    const Look look = look_of(con, rate_band(key_record(p, cap.ch)), cap.home);
    const int top = cap_top(cap.row);
    if (cap.home)
      con.draw_double_frame(cap.left, top, cap.left + 4, top + 2, look.attribute, false);
    else
      con.draw_single_frame(cap.left, top, cap.left + 4, top + 2, look.attribute, false);
    put_at(con, cap.left + 1, top + 1, look.attribute, interior(cap.ch, look));
  }
}

void draw_legend(Console& con) {
  struct Entry {
    RateBand band;
    std::string_view text;
  };
  static constexpr Entry kEntries[] = {
      {RateBand::none, " brez podatkov"_cp},
      {RateBand::low, " pod 2 %"_cp},
      {RateBand::middle, " 2 do 6 %"_cp},
      {RateBand::high, " nad 6 %"_cp},
  };
  put_at(con, 4, kLegendRow, con.colours().page, "Zadnjih 30 dni:"_cp);
  for (const auto& e : kEntries) {
    const Look look = look_of(con, e.band, false);
    con.put_string("  ");
    con.set_attribute(look.attribute);
    con.put_string(interior(' ', look));
    con.set_attribute(con.colours().page);
    con.put_string(e.text);
  }
}

// A double frame round the whole screen. Its last cell is set directly:
// writing it would scroll the screen.
void draw_screen_frame(Console& con, std::uint8_t inside) {
  con.set_window(2, 2, 79, 24);
  con.set_attribute(inside);
  con.clear_window();
  const std::string line(78, "═"_cp.bytes[0]);
  put_at(con, 1, 1, kFrameAttribute, "╔"_cp);
  con.put_string(line);
  con.put_string("╗"_cp);
  for (int row = 2; row <= 24; ++row) {
    put_at(con, 1, row, kFrameAttribute, "║"_cp);
    put_at(con, 80, row, kFrameAttribute, "║"_cp);
  }
  put_at(con, 1, 25, kFrameAttribute, "╚"_cp);
  con.put_string(line);
  const std::uint8_t corner[2] = {static_cast<std::uint8_t>("╝"_cp.bytes[0]), kFrameAttribute};
  con.put_cells(80, 25, 80, 25, corner);
}

// A rule across the frame, joined to the divider of the two panels.
void draw_rule(Console& con, int row, std::string_view joint) {
  put_at(con, 1, row, kFrameAttribute, "╠"_cp);
  for (int column = 2; column < 80; ++column)
    con.put_string(column == kPanelDivider ? joint : std::string_view("═"_cp));
  con.put_string("╣"_cp);
}

std::string decimal_comma(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  std::string s = text;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

struct WeakKey {
  char key;
  stats::KeyProgress record;
};

// Keys with enough hits for a rate, with at least one miss, worst first.
std::vector<WeakKey> weakest_keys(const stats::Progress& p) {
  std::vector<WeakKey> keys;
  for (int code = 0; code < 256; ++code) {
    const auto& k = p.keys[static_cast<std::size_t>(code)];
    if (code != ' ' && k.hits >= content::kRatedHits && k.misses > 0)
      keys.push_back({static_cast<char>(code), k});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const WeakKey& a, const WeakKey& b) {
    return stats::miss_percent(a.record) > stats::miss_percent(b.record);
  });
  if (keys.size() > kWeakListed) keys.resize(kWeakListed);
  return keys;
}

void draw_weakest(Console& con, const stats::Progress& p) {
  const auto heading = con.colours().help_heading;
  const auto page = con.colours().page;
  put_at(con, 3, kPanelTop, heading, "NAJŠIBKEJŠE TIPKE"_cp);
  const auto keys = weakest_keys(p);
  if (keys.empty()) {
    put_at(con, 3, kPanelTop + 2, page, "Premalo podatkov: tipka"_cp);
    put_at(con, 3, kPanelTop + 3, page, "se šteje od 20 zadetkov"_cp);
    put_at(con, 3, kPanelTop + 4, page, "naprej."_cp);
    return;
  }
  put_at(con, 3, kPanelTop + 1, page, "tipka  napake    čas"_cp);
  int row = kPanelTop + 2;
  for (const auto& k : keys) {
    put_at(con, 5, row, page, std::string(1, k.key));
    put_at(con, 9, row, page, decimal_comma("%5.1f %%", stats::miss_percent(k.record)));
    if (k.record.median_ms)
      con.put_formatted("  %4u ms", static_cast<unsigned>(*k.record.median_ms));
    else
      con.put_string("       -");
    ++row;
  }
}

// The smallest scale of `steps` that holds `top`.
int scale_for(double top, std::initializer_list<int> steps) {
  for (int s : steps)
    if (top <= s) return s;
  return *(steps.end() - 1);
}
int speed_scale(double top) {
  const int fifties = static_cast<int>((std::max(top, 1.0) + 49.999) / 50.0);
  return std::max(1, fifties) * 50;
}

// A bar of `value` against `scale` in `rows` rows of two half steps each;
// anything above zero shows at least one half step.
void draw_bar(Console& con, int column, int top, int rows, double value, double scale,
              std::uint8_t attribute) {
  int steps = static_cast<int>(value / scale * 2 * rows + 0.5);
  if (value > 0) steps = std::max(steps, 1);
  steps = std::clamp(steps, 0, 2 * rows);
  for (int r = 0; r < rows; ++r) {
    const int below = 2 * r;  // half steps under this row's cell
    char glyph = ' ';
    if (steps >= below + 2)
      glyph = kFull;
    else if (steps == below + 1)
      glyph = kLowerHalf;
    if (glyph != ' ') put_at(con, column, top + rows - 1 - r, attribute, std::string(1, glyph));
  }
}

void draw_scale(Console& con, int top, int rows, const std::string& high) {
  const auto page = con.colours().page;
  for (int r = 0; r < rows; ++r) put_at(con, kAxisColumn, top + r, page, "│"_cp);
  put_at(con, kScaleColumn, top, page, high);
  con.put_string("┤"_cp);
  put_at(con, kScaleColumn, top + rows - 1, page, "    0┤"_cp);
}

void draw_chart(Console& con, const stats::Progress& p) {
  const auto heading = con.colours().help_heading;
  const auto page = con.colours().page;
  const bool colours = !con.display_is_monochrome();
  put_at(con, kScaleColumn, kPanelTop, heading, "HITROST (udarcev na minuto)"_cp);
  put_at(con, kScaleColumn, kErrorTitleRow, heading, "NAPAKE (odstotek udarcev)"_cp);
  double top_speed = 0, top_errors = 0;
  for (const auto& e : p.recent) {
    top_speed = std::max(top_speed, e.gross_speed);
    top_errors = std::max(top_errors, e.error_percent);
  }
  const int speed = speed_scale(top_speed);
  const int errors = scale_for(top_errors, {5, 10, 20, 50, 100});
  char label[16];
  std::snprintf(label, sizeof label, "%5d", speed);
  draw_scale(con, kSpeedTop, kSpeedRows, label);
  std::snprintf(label, sizeof label, "%3d %%", errors);
  draw_scale(con, kErrorTop, kErrorRows, label);

  const int first = kBarsColumn + stats::kRecentExercises - static_cast<int>(p.recent.size());
  for (std::size_t i = 0; i < p.recent.size(); ++i) {
    const int column = first + static_cast<int>(i);
    draw_bar(con, column, kSpeedTop, kSpeedRows, p.recent[i].gross_speed, speed,
             colours ? kSpeedAttribute : page);
    draw_bar(con, column, kErrorTop, kErrorRows, p.recent[i].error_percent, errors,
             colours ? kErrorAttribute : page);
  }
  if (p.recent.empty()) {
    put_at(con, kBarsColumn + 2, kSpeedTop + 1, page, "Opravljene vaje bodo tu."_cp);
    return;
  }
  constexpr std::string_view newer = "novejše →"_cp;
  put_at(con, kBarsColumn, kAgeRow, page, "← starejše"_cp);
  char count[24];
  std::snprintf(count, sizeof count, "število vaj: %2d"_cp.c_str(),
                static_cast<int>(p.recent.size()));
  put_at(con, kBarsColumn + 13, kAgeRow, page, count);
  put_at(con, kBarsColumn + stats::kRecentExercises - static_cast<int>(newer.size()), kAgeRow, page,
         newer);
}

void draw_practice(Console& con, const ProgressView& view) {
  const auto page = con.colours().page;
  if (view.practice_keys.empty()) {
    put_at(con, 3, kPracticeRow, page,
           view.progress.any_key_record()
               ? std::string_view("Šibkih tipk za vajo še ni."_cp)
               : std::string_view("Zapisov o tipkah še ni, zato še ni vaje za šibke tipke."_cp));
    return;
  }
  std::string keys;
  for (char k : view.practice_keys) {
    if (!keys.empty()) keys += ", ";
    keys += k;
  }
  put_at(con, 3, kPracticeRow, page, "Vaja za šibke tipke "_cp);
  con.set_attribute(con.colours().help_heading);
  con.put_string(keys);
  con.set_attribute(page);
  con.put_string(": pritisni ENTER."_cp);
}

void draw_prompt(Console& con, const ProgressView& view) {
  if (view.practice_keys.empty()) {
    con.show_any_key_prompt(kPromptRow, kFrameAttribute);
    return;
  }
  put_at(con, 18, kPromptRow, kFrameAttribute,
         " ENTER=vaja za šibke tipke   druga tipka=nazaj "_cp);
}

}  // namespace

ProgressView progress_view(stats::Progress progress) {
  ProgressView view{std::move(progress), {}};
  view.practice_keys = content::choose_weak_keys(stats::key_scores(view.progress));
  return view;
}

RateBand rate_band(const stats::KeyProgress& key) {
  if (key.hits + key.misses == 0) return RateBand::none;
  // Compared in whole strokes so that exactly 2 % and 6 % fall in the middle.
  const std::uint64_t strokes = key.hits + key.misses;
  const std::uint64_t misses100 = std::uint64_t{key.misses} * 100;
  if (misses100 < 2 * strokes) return RateBand::low;
  if (misses100 > 6 * strokes) return RateBand::high;
  return RateBand::middle;
}

void draw_progress_page(Console& con, const ProgressView& view) {
  draw_screen_frame(con, con.colours().page);
  put_at(con, 35, 1, kTitleAttribute, " NAPREDEK "_cp);
  draw_keyboard(con, view.progress);
  draw_legend(con);
  draw_rule(con, kUpperRuleRow, "╦"_cp);
  for (int row = kPanelTop; row < kLowerRuleRow; ++row)
    put_at(con, kPanelDivider, row, kFrameAttribute, "║"_cp);
  draw_rule(con, kLowerRuleRow, "╩"_cp);
  draw_weakest(con, view.progress);
  draw_chart(con, view.progress);
  draw_practice(con, view);
  draw_prompt(con, view);
}

int show_progress_page(Console& con, const ProgressView& view) {
  con.save_console_state();
  if (!con.push_screen_rect(1, 1, 80, 25)) {
    con.restore_console_state();
    con.beep();
    return 0;
  }
  const auto cursor = con.cursor_shape();
  draw_progress_page(con, view);
  con.cursor_hide();
  const int key = con.read_key();
  con.set_cursor_shape(cursor);
  con.pop_screen_rect();
  con.restore_console_state();
  return key;
}

}  // namespace drux::guide
