// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/progress_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "console/attributes.h"
#include "console/console.h"
#include "content/practice_text.h"
#include "guide/key_caps.h"
#include "platform/cp852_literal.h"
#include "stats/progress_view.h"

namespace drux::guide {
namespace {

using stats::KeyBand;
using stats::ProgressView;

using console::Console;

// The whole keyboard, from the digit row to the space bar, in the guide's
// caps; to fit above the panels, each row's caps share their lines with the
// row below. Row i of caps has its upper line on screen row 2 + 2 i.
constexpr int kKeyboardTop = 2;
constexpr int kKeyboardRows = 11;  // five rows of caps and the last line
constexpr int kDigitCapTop = 2;
constexpr int cap_top(KeyRow row) {
  switch (row) {
    case KeyRow::upper: return 4;
    case KeyRow::home: return 6;
    case KeyRow::lower: return 8;
  }
  return 6;
}
constexpr int kSpaceBarTop = 10;
static_assert(kSpaceBarTop + 2 == kKeyboardTop + kKeyboardRows - 1);

// Beside the space bar, in its two lower rows (the row above holds the
// lower caps' last line): the caps without an estimate and the lowest band
// on the left, the two higher bands on the right.
struct LegendPlace {
  int column, row;
};
constexpr LegendPlace kNoEstimatePlace{3, 11};
constexpr LegendPlace kBandPlaces[] = {{3, 12}, {62, 11}, {62, 12}};
static_assert(kSpaceBarTop + 1 == 11 && kSpaceBarTop + 2 == 12);

constexpr int kUpperRuleRow = 13;
constexpr int kPanelTop = 14;
constexpr int kLowerRuleRow = 23;
constexpr int kNextStepRow = 24;
constexpr int kPromptRow = 25;
constexpr int kPanelDivider = 29;
constexpr int kPanelLeft = 3;

// The weakest keys: a heading row, then a key a row; the target and the
// streak at the panel's foot.
constexpr int kWeakTop = kPanelTop + 1;
constexpr int kTargetRow = kLowerRuleRow - 2;
constexpr int kStreakRow = kLowerRuleRow - 1;
static_assert(kWeakTop + static_cast<int>(stats::kWeakListed) <= kTargetRow - 1);

// The charts: one column per exercise, the newest on the right, bars of
// half-cell steps (eight levels in four rows) against a scale written on
// their left, the target as a line across.
constexpr int kScaleColumn = 31;  // five cells of figures, then the axis
constexpr int kAxisColumn = 36;
static_assert(kAxisColumn == kScaleColumn + 5);
constexpr int kBarsColumn = 37;
constexpr int kChartRows = 4;
constexpr int kSpeedTop = kPanelTop;
constexpr int kErrorTitleRow = kSpeedTop + kChartRows;
constexpr int kErrorTop = kErrorTitleRow + 1;
static_assert(kErrorTop + kChartRows == kLowerRuleRow);
static_assert(kBarsColumn + stats::kRecentExercises - 1 < 80);

constexpr std::uint8_t kFrameAttribute = console::kWhiteOnBlack;
constexpr std::uint8_t kTitleAttribute = console::kBlackOnGrey;
constexpr std::uint8_t kSpeedAttribute = console::kCyanOnBlack;
constexpr std::uint8_t kErrorAttribute = 0x0C;  // light red on black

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

Look look_of(const Console& con, KeyBand band, bool home) {
  const auto& c = con.colours();
  const std::uint8_t usual = home ? c.key : c.work;
  const bool colours = !con.display_is_monochrome();
  switch (band) {
    case KeyBand::none: return {usual, 0};
    case KeyBand::low: return {colours ? kLow.attribute : usual, kLow.shade};
    case KeyBand::middle: return {colours ? kMiddle.attribute : usual, kMiddle.shade};
    case KeyBand::high: return {colours ? kHigh.attribute : usual, kHigh.shade};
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
KeyBand band_of(const ProgressView& view, char cap) {
  return stats::key_band(view.keys[static_cast<unsigned char>(content::key_of(cap))]);
}

// A cap as this page draws it: its frame's columns, the row of its upper
// line, and what stands inside.
struct Cap {
  int left, right, top;
  bool twin;  // a double frame
  Look look;
  std::string inside;  // right - left - 1 cells
};

std::vector<Cap> keyboard_caps(const Console& con, const ProgressView& view) {
  std::vector<Cap> caps;
  for (std::size_t i = 0; i < kDigitKeys.size(); ++i) {
    const char ch = kDigitKeys[i];
    const Look look = look_of(con, band_of(view, ch), false);
    const int left = kDigitCapLeft + 6 * static_cast<int>(i);
    caps.push_back({left, left + 4, kDigitCapTop, false, look, interior(ch, look)});
  }
  // kCaps holds its rows from the top down, as the lines are shared.
  for (const auto& cap : kCaps) {
    const Look look = look_of(con, band_of(view, cap.ch), cap.home);
    caps.push_back(
        {cap.left, cap.left + 4, cap_top(cap.row), cap.home, look, interior(cap.ch, look)});
  }
  const Look look = look_of(con, band_of(view, ' '), true);
  constexpr int width = kSpaceBarRight - kSpaceBarLeft - 1;
  std::string inside(width, ' ');
  inside.replace(1, std::string_view(kSpaceBarText).size(), kSpaceBarText);
  if (look.shade) inside.front() = inside.back() = look.shade;
  caps.push_back({kSpaceBarLeft, kSpaceBarRight, kSpaceBarTop, true, look, inside});
  return caps;
}

// Where the caps' lines meet, the directions a line leaves a cell in pick
// its glyph. Code page 852 has no glyph that joins a single line to a double
// one: a cell that any double line passes is drawn double, so that a home
// key's frame stays whole.
enum : std::uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
constexpr std::string_view kSingleLines = " │││─┘┐┤─└┌├─┴┬┼"_cp;
constexpr std::string_view kDoubleLines = " ║║║═╝╗╣═╚╔╠═╩╦╬"_cp;
static_assert(kSingleLines.size() == 16 && kDoubleLines.size() == 16);

void draw_keyboard(Console& con, const ProgressView& view) {
  constexpr int width = 78;  // columns 2 to 79
  struct Cell {
    std::uint8_t ways = 0;
    bool twin = false;
    char ch = ' ';
    std::uint8_t attribute = 0;
  };
  std::vector<Cell> cells(width * kKeyboardRows, Cell{0, false, ' ', con.colours().page});
  const auto at = [&](int column, int row) -> Cell& {
    return cells[static_cast<std::size_t>((row - kKeyboardTop) * width + column - 2)];
  };
  const auto caps = keyboard_caps(con, view);
  for (const auto& cap : caps) {
    for (int column = cap.left; column <= cap.right; ++column) {
      const std::uint8_t across =
          (column > cap.left ? kLeft : 0) | (column < cap.right ? kRight : 0);
      const std::uint8_t side = column == cap.left || column == cap.right;
      Cell& upper = at(column, cap.top);
      Cell& lower = at(column, cap.top + 2);
      upper.ways |= across | (side ? kDown : 0);
      lower.ways |= across | (side ? kUp : 0);
      upper.twin |= cap.twin;
      lower.twin |= cap.twin;
      if (side) {
        at(column, cap.top + 1).ways |= kUp | kDown;
        at(column, cap.top + 1).twin |= cap.twin;
      }
    }
  }
  // A shared line takes the colours of the caps below it: each cap shows
  // its upper line and its letter in its own colour.
  for (const auto& cap : caps) {
    for (int row = cap.top; row <= cap.top + 2; ++row)
      for (int column = cap.left; column <= cap.right; ++column)
        at(column, row).attribute = cap.look.attribute;
    for (std::size_t i = 0; i < cap.inside.size(); ++i)
      at(cap.left + 1 + static_cast<int>(i), cap.top + 1).ch = cap.inside[i];
  }
  std::vector<std::uint8_t> buffer;
  buffer.reserve(cells.size() * 2);
  for (const auto& cell : cells) {
    const char ch = cell.ways ? (cell.twin ? kDoubleLines : kSingleLines)[cell.ways] : cell.ch;
    buffer.push_back(static_cast<std::uint8_t>(ch));
    buffer.push_back(cell.attribute);
  }
  con.put_cells(2, kKeyboardTop, 79, kKeyboardTop + kKeyboardRows - 1, buffer.data());
}

void draw_legend(Console& con) {
  struct Entry {
    KeyBand band;
    std::string_view text;
  };
  static constexpr Entry kEntries[] = {
      {KeyBand::low, " pod 2 %"_cp},
      {KeyBand::middle, " 2 do 6 %"_cp},
      {KeyBand::high, " nad 6 %"_cp},
  };
  const auto page = con.colours().page;
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    const Look look = look_of(con, kEntries[i].band, false);
    put_at(con, kBandPlaces[i].column, kBandPlaces[i].row, look.attribute, interior(' ', look));
    con.set_attribute(page);
    con.put_string(kEntries[i].text);
  }
  // A key without an estimate keeps its usual colours: a home key's and
  // any other's.
  put_at(con, kNoEstimatePlace.column, kNoEstimatePlace.row,
         look_of(con, KeyBand::none, true).attribute, "  ");
  con.set_attribute(look_of(con, KeyBand::none, false).attribute);
  con.put_string("  ");
  con.set_attribute(page);
  con.put_string(" ni ocene");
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

// A rate as a percentage with one decimal, "4,2"; whole ones without, "3".
std::string percent_text(double rate) {
  const double percent = std::clamp(rate * 100, 0.0, 100.0);
  if (std::abs(percent - std::round(percent)) < 0.05) return decimal_comma("%.0f", percent);
  return decimal_comma("%.1f", percent);
}

// "4,2 %": the norm puts a blank between a figure and its sign.
std::string percent_sign(double rate) {
  return percent_text(rate) + " %";
}

// The trend as an arrow: down is fewer misses.
char trend_arrow(stats::Trend trend) {
  switch (trend) {
    case stats::Trend::better: return '\x19';  // ↓
    case stats::Trend::worse: return '\x18';   // ↑
    case stats::Trend::same: return '\x1A';    // →
    case stats::Trend::none: return ' ';
  }
  return ' ';
}

// The list's columns: the key's name, its estimated miss rate, the trend,
// its strokes and its typical time, each ending where its heading ends.
constexpr int kNameWidth = 9;  // "narekovaj"

void draw_weakest(Console& con, const ProgressView& view) {
  const auto page = con.colours().page;
  if (view.weakest.empty()) {
    const bool rated = std::any_of(view.keys.begin(), view.keys.end(),
                                   [](const stats::KeyEstimate& k) { return k.rated(); });
    if (rated) {
      put_at(con, kPanelLeft, kWeakTop, page, "Nobena tipka ni šibka."_cp);
    } else {
      put_at(con, kPanelLeft, kWeakTop, page, "Oceno dobi tipka po"_cp);
      put_at(con, kPanelLeft, kWeakTop + 1, page, "približno 20 udarcih."_cp);
    }
  } else {
    put_at(con, kPanelLeft, kPanelTop, page, "tipka    napake udarci  ms"_cp);
    int row = kWeakTop;
    for (const char key : view.weakest) {
      const auto& k = view.keys[static_cast<unsigned char>(key)];
      std::string name = key_name(key);
      name.resize(kNameWidth, ' ');
      put_at(con, kPanelLeft, row++, page, name);
      con.put_string(decimal_comma("%5.1f%%", std::clamp(k.miss_rate * 100, 0.0, 100.0)));
      con.put_char(trend_arrow(k.trend));
      char figures[24];
      const auto strokes =
          static_cast<unsigned long long>(std::min<std::uint64_t>(k.strokes, 99999));
      std::snprintf(figures, sizeof figures, "%6llu", strokes);
      con.put_string(figures);
      if (k.ms)
        std::snprintf(figures, sizeof figures, "%4d",
                      static_cast<int>(std::clamp(*k.ms, 0.0, 9999.0) + 0.5));
      else
        std::snprintf(figures, sizeof figures, "   -");
      con.put_string(figures);
    }
  }
  // A teacher's target with a decimal would run over the divider.
  std::string target = "Cilj: manj kot " + percent_sign(view.error_target) + " napak";
  if (static_cast<int>(target.size()) > kPanelDivider - kPanelLeft)
    target = "Cilj: pod " + percent_sign(view.error_target) + " napak";
  put_at(con, kPanelLeft, kTargetRow, page, target);
  if (view.streak_days < 0) return;  // no one learner's page
  char streak[32];
  // The record is read back only so far: a longer streak is at least that.
  std::snprintf(streak, sizeof streak, "Dni vaje zapored: %d%s", std::min(view.streak_days, 9999),
                view.streak_days >= stats::kKeyHistoryDays ? "+" : "");
  put_at(con, kPanelLeft, kStreakRow, page, streak);
}

// A chart's scale: the value its top stands for, and the row (0 at the
// bottom) whose middle is the target, or -1. The top is chosen so that the
// target falls in the middle of a row, where a line glyph is drawn.
struct Scale {
  double top = 1;
  int target_row = -1;
};

Scale scale_for(double highest, double target, double step) {
  Scale s;
  if (!(highest >= 0)) highest = 0;
  highest = std::min(highest, stats::kMaxStrokesPerMinute);
  if (target > 0) {
    // Never at the very top: what lies above the target shows too.
    for (int half_steps : {5, 3, 1}) {
      const double top = 2.0 * kChartRows * target / half_steps;
      if (highest <= top) {
        s.top = top;
        s.target_row = (half_steps - 1) / 2;
        return s;
      }
    }
  }
  // Above every such scale: the next step up, the target in the row that
  // holds it.
  s.top = std::max(step, std::ceil(highest / step) * step);
  if (target > 0)
    s.target_row = std::clamp(static_cast<int>(target / s.top * kChartRows), 0, kChartRows - 1);
  return s;
}

// A bar of `value` against `top` in kChartRows rows of two half steps each;
// anything above zero shows at least one half step.
void draw_bar(Console& con, int column, int top_row, double value, double top,
              std::uint8_t attribute) {
  // Limited before it becomes an int: a figure past the scale, or none at
  // all (NaN fails every comparison), must not reach a conversion it
  // overflows.
  double steps_exact = value / top * 2 * kChartRows;
  if (!(steps_exact >= 0)) steps_exact = 0;
  int steps = static_cast<int>(std::min(steps_exact, 2.0 * kChartRows) + 0.5);
  if (value > 0) steps = std::max(steps, 1);
  for (int r = 0; r < kChartRows; ++r) {
    const int below = 2 * r;  // half steps under this row's cell
    char glyph = 0;
    if (steps >= below + 2)
      glyph = kFull;
    else if (steps == below + 1)
      glyph = kLowerHalf;
    if (glyph) put_at(con, column, top_row + kChartRows - 1 - r, attribute, std::string(1, glyph));
  }
}

// A figure right-aligned in the cells before the axis, clipped to them.
std::string axis_label(const std::string& figure) {
  constexpr std::size_t width = kAxisColumn - kScaleColumn;
  std::string label = figure.substr(0, width);
  label.insert(0, width - label.size(), ' ');
  return label;
}

void draw_chart(Console& con, const ProgressView& view, int top_row, double target, double step,
                bool percent, std::uint8_t bar_attribute) {
  const auto& recent = view.progress.recent;
  const auto page = con.colours().page;
  double highest = 0;
  for (const auto& e : recent)
    highest = std::max(highest, percent ? e.error_percent / 100 : e.gross_speed);
  const Scale scale = scale_for(highest, target, step);
  const auto figure = [&](double v) {
    return percent ? percent_text(v) + " %" : decimal_comma("%.0f", std::min(v, 99999.0));
  };
  for (int r = 0; r < kChartRows; ++r) {
    const int row = top_row + kChartRows - 1 - r;
    std::string label;
    std::string_view axis = "│"_cp;
    if (r == scale.target_row) {
      label = figure(target);
      axis = "┼"_cp;
    } else if (r == kChartRows - 1) {
      label = figure(scale.top);
      axis = "┤"_cp;
    } else if (r == 0) {
      label = "0";
      axis = "┤"_cp;
    }
    put_at(con, kScaleColumn, row, page, axis_label(label));
    con.put_string(axis);
    if (r == scale.target_row)
      put_at(con, kBarsColumn, row, kFrameAttribute,
             std::string(stats::kRecentExercises, "─"_cp.bytes[0]));
  }
  const bool colours = !con.display_is_monochrome();
  const int first = kBarsColumn + stats::kRecentExercises - static_cast<int>(recent.size());
  for (std::size_t i = 0; i < recent.size(); ++i) {
    const double value = percent ? recent[i].error_percent / 100 : recent[i].gross_speed;
    draw_bar(con, first + static_cast<int>(i), top_row, value, scale.top,
             colours ? bar_attribute : page);
  }
}

std::string date_text(const platform::Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%d. %d.", std::clamp(d.day, 1, 31), std::clamp(d.month, 1, 12));
  return text;
}

void draw_charts(Console& con, const ProgressView& view) {
  const auto heading = con.colours().help_heading;
  const auto& recent = view.progress.recent;
  put_at(con, kScaleColumn, kUpperRuleRow, heading, " HITROST (udarcev na minuto) "_cp);
  put_at(con, kScaleColumn, kErrorTitleRow, heading, "NAPAKE (odstotek udarcev)"_cp);
  draw_chart(con, view, kSpeedTop, view.speed_target, 50, false, kSpeedAttribute);
  draw_chart(con, view, kErrorTop, view.error_target, 0.05, true, kErrorAttribute);
  if (recent.empty()) {
    put_at(con, kBarsColumn + 2, kSpeedTop + 1, con.colours().page, "Opravljene vaje bodo tu."_cp);
    return;
  }
  // The dates of the first and the last exercise under their bars, in the
  // rule below the charts.
  const int first = kBarsColumn + stats::kRecentExercises - static_cast<int>(recent.size());
  const std::string from = " " + date_text(recent.front().date) + " ";
  const std::string to = " " + date_text(recent.back().date) + " ";
  const int to_column = kBarsColumn + stats::kRecentExercises - static_cast<int>(to.size()) + 1;
  const int from_column = std::min(first - 1, to_column - static_cast<int>(from.size()));
  if (recent.size() > 1 && from_column > kPanelDivider)
    put_at(con, from_column, kLowerRuleRow, kFrameAttribute, from);
  put_at(con, to_column, kLowerRuleRow, kFrameAttribute, to);
}

std::string next_step_text(const ProgressView& view) {
  const auto& n = view.next;
  char text[96];
  const auto exercise = [&] {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", std::clamp(view.shown_exercise, 0, 999));
    return std::string(number);
  };
  switch (n.advice) {
    case stats::Advice::none: return {};
    case stats::Advice::finish_exercise:
      return "Natipkaj vajo " + exercise() + " do konca, potem bo tu nasvet za naprej.";
    case stats::Advice::practise_keys: {
      // The number of keys asks for singular, dual or plural.
      static constexpr std::string_view kPractise[] = {
          "Vadi šibko tipko "_cp, "Vadi šibki tipki "_cp, "Vadi šibke tipke "_cp};
      std::string text(kPractise[std::clamp<std::size_t>(n.keys.size(), 1, 3) - 1]);
      text += key_list(n.keys);
      text += ": pritisni ENTER.";
      return text;
    }
    case stats::Advice::practise_after_exercise:
      return std::string("Vajo za šibke tipke začneš po končani vaji."_cp);
    case stats::Advice::practice_text_short:
      return std::string("Naučene besede še ne dajo vaje za "_cp) + key_list(n.keys) +
             ": vadi v naslednjih vajah.";
    case stats::Advice::repeat_for_accuracy:
      return "Ponovi vajo " + exercise() + ": " +
             percent_sign(n.attempt ? n.attempt->error_rate : 0) + " napak, cilj je manj kot " +
             percent_sign(n.error_target) + ".";
    case stats::Advice::repeat_for_speed:
      std::snprintf(text, sizeof text, "%.0f",
                    std::clamp(n.attempt ? n.attempt->gross_speed : 0, 0.0, 99999.0));
      return "Ponovi vajo " + exercise() + " za hitrost: " + text + " udarcev na minuto, cilj je " +
             std::to_string(n.speed_target) + ".";
    case stats::Advice::go_on:
      return "Vaja " + exercise() + " je opravljena: pojdi na naslednjo (F10).";
  }
  return {};
}

void draw_next_step(Console& con, const ProgressView& view) {
  std::string text = next_step_text(view);
  if (text.size() > 76) text.resize(76);
  put_at(con, kPanelLeft, kNextStepRow, con.colours().page, text);
}

void draw_prompt(Console& con, const ProgressView& view) {
  if (view.next.advice != stats::Advice::practise_keys) {
    con.show_any_key_prompt(kPromptRow, kFrameAttribute);
    return;
  }
  put_at(con, 18, kPromptRow, kFrameAttribute,
         " ENTER=vaja za šibke tipke   druga tipka=nazaj "_cp);
}

}  // namespace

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

// A key as a learner reads it in a sentence: a letter or a digit as itself,
// a sign by its name, since a lone comma or quote between commas is lost.
std::string key_name(char key) {
  struct Name {
    char key;
    std::string_view name;
  };
  static constexpr Name kNames[] = {
      {' ', "preslednica"_cp}, {',', "vejica"_cp},   {'.', "pika"_cp},     {'-', "vezaj"_cp},
      {'"', "narekovaj"_cp},   {'\'', "opuščaj"_cp}, {';', "podpičje"_cp}, {':', "dvopičje"_cp},
      {'?', "vprašaj"_cp},     {'!', "klicaj"_cp},   {'(', "oklepaj"_cp},  {')', "zaklepaj"_cp},
      {'/', "poševnica"_cp},   {'+', "plus"_cp},     {'*', "zvezdica"_cp}, {'=', "enačaj"_cp},
  };
  for (const auto& n : kNames)
    if (n.key == key) return std::string(n.name);
  const auto code = static_cast<unsigned char>(key);
  if (code >= 0x80 || std::isalnum(code)) return std::string(1, key);
  // A control byte would move the cursor or sound the bell, not show.
  const char shown = code < 0x20 || code == 0x7F ? '?' : key;
  return std::string("»"_cp) + shown + std::string("«"_cp);
}

// "č", "č in ž", "č, ž in l".
std::string key_list(std::string_view keys) {
  std::string text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) text += i + 1 == keys.size() ? " in " : ", ";
    text += key_name(keys[i]);
  }
  return text;
}

void draw_progress_page(Console& con, const ProgressView& view) {
  draw_screen_frame(con, con.colours().page);
  put_at(con, 35, 1, kTitleAttribute, " NAPREDEK "_cp);
  draw_keyboard(con, view);
  draw_legend(con);
  draw_rule(con, kUpperRuleRow, "╦"_cp);
  put_at(con, kPanelLeft - 1, kUpperRuleRow, con.colours().help_heading, " NAJŠIBKEJŠE TIPKE "_cp);
  for (int row = kPanelTop; row < kLowerRuleRow; ++row)
    put_at(con, kPanelDivider, row, kFrameAttribute, "║"_cp);
  draw_rule(con, kLowerRuleRow, "╩"_cp);
  draw_weakest(con, view);
  draw_charts(con, view);
  draw_next_step(con, view);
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
