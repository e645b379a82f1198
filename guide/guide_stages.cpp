// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the keyboard guide, kept as data: one table of key caps,
// one of reach arrows, and the fixed pictures of the digit lessons, walked
// by a few drawing routines shared by every stage.
#include "guide/guide_stages.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/attributes.h"
#include "console/console.h"
#include "guide/key_caps.h"
#include "platform/cp852_literal.h"

namespace drux::guide {
namespace {

using console::Console;

// Lessons 1 to 4 teach the home row alone; lessons 5 to 15 add reaches from
// it, two keys at a time (four in lessons 14 and 15).
constexpr int kFirstReachStage = 5;
constexpr int kLastReachStage = 15;

// Top rows of the caps: the full keyboard of the reach lessons, and the
// home row alone, drawn higher to leave room for the space bar.
constexpr int top_row(KeyRow row) {
  switch (row) {
    case KeyRow::upper: return 3;
    case KeyRow::home: return 7;
    case KeyRow::lower: return 11;
  }
  return 7;
}
constexpr int kHomeRowAloneTop = 4;
constexpr int kDigitLessonHomeTop = 8;

// A reach arrow, or a bent path of them, written from (column, row) into
// the gaps between caps. Every path starts at the home key that does the
// reach and ends at the key it reaches.
struct ArrowRun {
  int stage;
  int column;
  int row;
  std::string_view glyphs;  // code page 852
};

constexpr std::array kArrows{
    ArrowRun{5, 29, 8, "→"_cp},
    ArrowRun{5, 41, 8, "←"_cp},
    ArrowRun{6, 25, 6, "↑"_cp},
    ArrowRun{6, 43, 6, "↑"_cp},
    ArrowRun{7, 19, 6, "↑"_cp},
    ArrowRun{7, 49, 6, "↑"_cp},
    ArrowRun{8, 27, 10, "↓"_cp},
    ArrowRun{8, 45, 10, "↓"_cp},
    ArrowRun{9, 21, 10, "↓"_cp},
    ArrowRun{9, 51, 10, "↓"_cp},
    ArrowRun{10, 55, 6, "↑"_cp},
    ArrowRun{10, 61, 6, "↑"_cp},
    ArrowRun{11, 26, 10, "└→→→→→→→→┐"_cp},
    ArrowRun{11, 41, 10, "┌←←┘"_cp},
    ArrowRun{12, 26, 6, "┌→→→┘"_cp},
    ArrowRun{12, 36, 6, "└←←←←←←←┐"_cp},
    ArrowRun{13, 62, 6, "┌→→→┘"_cp},
    ArrowRun{13, 57, 10, "↓"_cp},
    ArrowRun{14, 62, 6, "┌→→→→→→→→→┘"_cp},
    ArrowRun{14, 65, 8, "→"_cp},
    ArrowRun{14, 71, 8, "┌"_cp},
    ArrowRun{14, 65, 9, "┐"_cp},
    ArrowRun{14, 71, 9, "│"_cp},
    ArrowRun{14, 63, 10, "↓"_cp},
    ArrowRun{14, 65, 10, "└→→→→→┘"_cp},
    ArrowRun{15, 7, 6, "↑"_cp},
    ArrowRun{15, 13, 6, "↑"_cp},
    ArrowRun{15, 9, 10, "↓"_cp},
    ArrowRun{15, 15, 10, "↓"_cp},
};

constexpr std::uint8_t kLabelAttribute = console::kWhiteOnBlue;
constexpr std::uint8_t kFillAttribute = console::kCyanOnBlack;

constexpr auto kFingerLabels = "mez.  prs.  sre.  kaz.              kaz.  sre.  prs.  mez."_cp;
constexpr int kFingerLabelsColumn = 7;
constexpr auto kThumbLabels = "levi palec    desni palec"_cp;
constexpr int kThumbLabelsColumn = 26;
constexpr int kThumbLabelsRow = 13;

// The digit lessons show the number row with its reaches drawn as one
// picture; each line is written from column 2.
struct PictureLine {
  int row;
  std::string_view text;  // code page 852, 72 characters
};

constexpr auto kDigitCapTops =
    " ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐ ┌───┐"_cp;
constexpr auto kDigits =
    " │ 1 │ │ 2 │ │ 3 │ │ 4 │ │ 5 │ │ 6 │ │ 7 │ │ 8 │ │ 9 │ │ 0 │ │ ' │ │ + │"_cp;
constexpr auto kShiftedDigits =
    " │ ! │ │ \" │ │ # │ │ $ │ │ % │ │ & │ │ / │ │ ( │ │ ) │ │ = │ │ ? │ │ * │"_cp;
constexpr auto kDigitCapBottoms =
    " └───┘ └───┘ └───┘ └───┘ └───┘ └───┘ └───┘ └───┘ └───┘ └───┘ └───┘ └───┘"_cp;
constexpr auto kDigitReaches =
    "  ↑     ↑     ↑     ↑     ↑     ↑     ↑     ↑     ↑     ↑     ↑     ↑   "_cp;
constexpr auto kFingerJoins =
    "  └─────┤     │     │     ├─────┘     └─────┤     │     │     ├─────┘   "_cp;
constexpr auto kSideKeyTops =
    "  ┌───┬┘                                         └┬───┐└┬───┐└┬───┐     "_cp;
constexpr auto kSideKeys =
    "  │ < │                                           │ , │ │ . │ │ ─ │     "_cp;
constexpr auto kShiftedSideKeys =
    "  │ > │                                           │ ; │ │ : │ │ ──│     "_cp;
constexpr auto kSideKeyBottoms =
    "  └───┘                                           └───┘ └───┘ └───┘     "_cp;

constexpr std::array kDigitPicture{
    PictureLine{3, kDigitCapTops},    PictureLine{4, kDigits},
    PictureLine{5, kDigitCapBottoms}, PictureLine{6, kDigitReaches},
    PictureLine{7, kFingerJoins},     PictureLine{11, kSideKeyTops},
    PictureLine{12, kSideKeys},       PictureLine{13, kSideKeyBottoms},
};
// With shift held the caps show their upper signs above the digits, and
// the side keys theirs above the lower ones.
constexpr std::array kShiftedDigitPicture{
    PictureLine{3, kShiftedDigits},    PictureLine{4, kDigits},
    PictureLine{5, kDigitCapBottoms},  PictureLine{6, kDigitReaches},
    PictureLine{7, kFingerJoins},      PictureLine{11, kSideKeyTops},
    PictureLine{12, kShiftedSideKeys}, PictureLine{13, kSideKeys},
};

constexpr bool picture_lines_fit(const auto& picture) {
  for (const auto& line : picture)
    if (line.text.size() != 72) return false;
  return true;
}
static_assert(picture_lines_fit(kDigitPicture) && picture_lines_fit(kShiftedDigitPicture));

constexpr std::array<std::string_view, 4> kBannerLetters{
    "┌─────┐ ┌───┐ ┌───┐ ┌─────┐"_cp,
    "└─┐ ┌─┘ │ ─┬┘ │ ──┤ └─┐ ┌─┘"_cp,
    "  │ │   │ ─┴┐ ├── │   │ │  "_cp,
    "  └─┘   └───┘ └───┘   └─┘  "_cp,
};
constexpr int kBannerColumn = 27;
constexpr int kBannerTop = 6;
constexpr int kBannerCaptionRow = 10;

std::string_view banner_caption(int work_mode) {
  switch (work_mode) {
    case 5: return " L A H E K   ???   T E S T "_cp;
    case 6: return " P A Z I   N A   Z A M I K "_cp;
    case 7: return " N E O D V I S N O  delo!! "_cp;
    default: return {};
  }
}

void put_at(Console& con, int column, int row, std::uint8_t attribute, std::string_view text) {
  con.set_window(1, 1, 80, 25);
  con.set_attribute(attribute);
  con.goto_xy(column, row);
  con.put_string(text);
}

enum class CapStyle { home, fresh, learned };

// A blank cap is drawn with ch == 0.
void draw_cap(Console& con, char ch, int left, int top, std::uint8_t attribute, bool double_frame) {
  if (double_frame)
    con.draw_double_frame(left, top, left + 4, top + 2, attribute, false);
  else
    con.draw_single_frame(left, top, left + 4, top + 2, attribute, false);
  // Writing all three interior cells would scroll the one-row interior.
  if (ch != 0) {
    con.goto_xy(2, 1);
    con.put_char(ch);
  }
}

void draw_cap(Console& con, const KeyCap& cap, int top, CapStyle style) {
  const auto& c = con.colours();
  switch (style) {
    case CapStyle::home: draw_cap(con, cap.ch, cap.left, top, c.key, true); break;
    case CapStyle::fresh: draw_cap(con, cap.ch, cap.left, top, c.key_new, false); break;
    case CapStyle::learned: draw_cap(con, cap.ch, cap.left, top, c.work, false); break;
  }
}

void draw_home_keys(Console& con, int top) {
  for (const auto& cap : kCaps)
    if (cap.home) draw_cap(con, cap, top, CapStyle::home);
}

void draw_finger_labels(Console& con, int row) {
  put_at(con, kFingerLabelsColumn, row, kLabelAttribute, kFingerLabels);
}

// A run of ░ across the interior of the keyboard area.
constexpr std::array<char, 78> shade_line() {
  std::array<char, 78> line{};
  line.fill('\xB0');
  return line;
}

void draw_guide_fill(Console& con) {
  static constexpr auto kShade = shade_line();
  for (int row = 3; row <= 13; ++row)
    put_at(con, 2, row, kFillAttribute, {kShade.data(), kShade.size()});
}

void draw_home_row_alone(Console& con, int stage) {
  const auto& c = con.colours();
  for (const auto& cap : kCaps) {
    if (cap.row != KeyRow::home) continue;
    if (cap.home) {
      // Fingers not yet in use keep their place but stay in the background.
      draw_cap(con, cap.ch, cap.left, kHomeRowAloneTop, cap.stage <= stage ? c.key : c.work, true);
    } else if (cap.stage == kFirstReachStage) {
      draw_cap(con, 0, cap.left, kHomeRowAloneTop, c.work, false);
    }
  }
  draw_finger_labels(con, kHomeRowAloneTop + 3);
  con.draw_double_frame(kSpaceBarLeft, 10, kSpaceBarRight, 12, c.key, false);
  con.put_string(kSpaceBarText);
  put_at(con, kThumbLabelsColumn, kThumbLabelsRow, kLabelAttribute, kThumbLabels);
}

void draw_reach_stage(Console& con, int stage) {
  draw_home_keys(con, top_row(KeyRow::home));
  for (const auto& cap : kCaps) {
    if (cap.home || cap.stage > stage) continue;
    draw_cap(con, cap, top_row(cap.row), cap.stage == stage ? CapStyle::fresh : CapStyle::learned);
  }
  const auto blinking = static_cast<std::uint8_t>(con.colours().work + 128);
  for (const auto& arrow : kArrows)
    if (arrow.stage == stage) put_at(con, arrow.column, arrow.row, blinking, arrow.glyphs);
  // From the first lesson of the lower row on, its caps need that space.
  if (stage < 8) draw_finger_labels(con, top_row(KeyRow::home) + 3);
}

void draw_digit_stage(Console& con, int stage) {
  const auto& picture = stage == 20 ? kDigitPicture : kShiftedDigitPicture;
  for (const auto& line : picture) put_at(con, 2, line.row, con.colours().work, line.text);
  draw_home_keys(con, kDigitLessonHomeTop);
}

}  // namespace

void draw_guide_stage(Console& con, int stage) {
  if (stage >= 1 && stage < kFirstReachStage)
    draw_home_row_alone(con, stage);
  else if (stage >= kFirstReachStage && stage <= kLastReachStage)
    draw_reach_stage(con, stage);
  else if (stage == 20 || stage == 21)
    draw_digit_stage(con, stage);
  else
    draw_guide_fill(con);
}

void draw_test_banner(Console& con, int work_mode) {
  draw_guide_fill(con);
  for (std::size_t i = 0; i < kBannerLetters.size(); ++i)
    put_at(con, kBannerColumn, kBannerTop + static_cast<int>(i), kFillAttribute, kBannerLetters[i]);
  put_at(con, kBannerColumn, kBannerCaptionRow, kFillAttribute, banner_caption(work_mode));
}

}  // namespace drux::guide
