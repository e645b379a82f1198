// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/progress_page.h"

#include <algorithm>
#include <cctype>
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

using stats::ProgressView;
using stats::rate_band;
using stats::RateBand;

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

constexpr int kLegendRow = 13;
constexpr int kUpperRuleRow = 14;
constexpr int kPanelTop = 15;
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
constexpr int kSpeedTop = kPanelTop + 1;
constexpr int kSpeedRows = 3;
constexpr int kErrorTitleRow = kSpeedTop + kSpeedRows;
constexpr int kErrorTop = kErrorTitleRow + 1;
constexpr int kErrorRows = 2;
constexpr int kAgeRow = kErrorTop + kErrorRows;
static_assert(kAgeRow == kLowerRuleRow - 1);
static_assert(kBarsColumn + stats::kRecentExercises - 1 < 80);

constexpr std::uint8_t kFrameAttribute = console::kWhiteOnBlack;
constexpr std::uint8_t kTitleAttribute = console::kBlackOnGrey;
constexpr std::uint8_t kSpeedAttribute = console::kCyanOnBlack;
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

// A cap as this page draws it: its frame's columns, the row of its upper
// line, and what stands inside.
struct Cap {
  int left, right, top;
  bool twin;  // a double frame
  Look look;
  std::string inside;  // right - left - 1 cells
};

std::vector<Cap> keyboard_caps(const Console& con, const stats::Progress& p) {
  std::vector<Cap> caps;
  for (std::size_t i = 0; i < kDigitKeys.size(); ++i) {
    const char ch = kDigitKeys[i];
    const Look look = look_of(con, rate_band(key_record(p, ch)), false);
    const int left = kDigitCapLeft + 6 * static_cast<int>(i);
    caps.push_back({left, left + 4, kDigitCapTop, false, look, interior(ch, look)});
  }
  // kCaps holds its rows from the top down, as the lines are shared.
  for (const auto& cap : kCaps) {
    const Look look = look_of(con, rate_band(key_record(p, cap.ch)), cap.home);
    caps.push_back(
        {cap.left, cap.left + 4, cap_top(cap.row), cap.home, look, interior(cap.ch, look)});
  }
  const Look look = look_of(con, rate_band(key_record(p, ' ')), true);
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

void draw_keyboard(Console& con, const stats::Progress& p) {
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
  const auto caps = keyboard_caps(con, p);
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

// A figure wider than its column loses its last cells instead of running
// over what stands beside it.
std::string clipped(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string decimal_comma(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  std::string s = text;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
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

struct WeakKey {
  char key;
  stats::KeyProgress record;
};

// Keys with enough hits for a rate, worst first; of two equal rates the
// slower key is the weaker.
std::vector<WeakKey> weakest_keys(const stats::Progress& p) {
  std::vector<WeakKey> keys;
  for (int code = 0; code < 256; ++code) {
    const auto& k = p.keys[static_cast<std::size_t>(code)];
    if (k.hits >= content::kRatedHits) keys.push_back({static_cast<char>(code), k});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const WeakKey& a, const WeakKey& b) {
    const double ra = stats::miss_percent(a.record), rb = stats::miss_percent(b.record);
    if (ra != rb) return ra > rb;
    return a.record.median_ms.value_or(0) > b.record.median_ms.value_or(0);
  });
  if (keys.size() > kWeakListed) keys.resize(kWeakListed);
  return keys;
}

// The list's columns: the key's name, then its rate and its time, each
// ending where its heading ends.
constexpr int kNameWidth = 11;  // "preslednica"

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
  put_at(con, 3, kPanelTop + 1, page, "tipka       napake     čas"_cp);
  int row = kPanelTop + 2;
  for (const auto& k : keys) {
    std::string name = key_name(k.key);
    name.resize(kNameWidth, ' ');
    put_at(con, 3, row, page, name);
    con.put_string(clipped(decimal_comma("%5.1f %%", stats::miss_percent(k.record)), 7));
    if (k.record.median_ms) {
      char ms[16];
      std::snprintf(ms, sizeof ms, " %4u", static_cast<unsigned>(*k.record.median_ms));
      con.put_string(clipped(ms, 5) + " ms");
    } else {
      con.put_string("       -");
    }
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
  // Compared so that a NaN takes the smallest scale; the largest holds any
  // speed a row can have.
  if (!(top >= 1.0)) top = 1.0;
  top = std::min(top, stats::kMaxStrokesPerMinute);
  const int fifties = static_cast<int>((top + 49.999) / 50.0);
  return std::max(1, fifties) * 50;
}

// A bar of `value` against `scale` in `rows` rows of two half steps each;
// anything above zero shows at least one half step.
void draw_bar(Console& con, int column, int top, int rows, double value, double scale,
              std::uint8_t attribute) {
  // Limited before it becomes an int: a figure past the scale, or none at
  // all, must not reach a conversion it overflows.
  const double height = value / scale * 2 * rows + 0.5;
  int steps = height >= 0 ? static_cast<int>(std::min(height, 2.0 * rows)) : 0;
  if (value > 0) steps = std::max(steps, 1);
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
  draw_scale(con, kSpeedTop, kSpeedRows, clipped(label, kAxisColumn - kScaleColumn));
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
    keys += key_name(k);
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
