// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/code_table.h"

#include "console/attributes.h"
#include "console/console.h"
#include "platform/cp852_literal.h"

namespace drux::guide {

namespace {
constexpr int kFirstCode = 32;
constexpr int kRows = 16;
constexpr int kColumns = 14;
// Codes below 96 have two digits; the narrower entries keep a row of all
// fourteen columns inside the frame.
constexpr int kFirstThreeDigitColumn = 4;

constexpr std::uint8_t kFrameAttribute = console::kWhiteOnBlack;
constexpr std::uint8_t kTitleAttribute = console::kBlackOnGrey;
constexpr std::uint8_t kNumberAttribute = 0x03;
constexpr std::uint8_t kCharacterAttribute = console::kYellowOnBlack;
constexpr std::uint8_t kExplanationAttribute = 0x3B;
}  // namespace

void show_code_table(console::Console& con) {
  con.draw_double_frame(1, 1, 80, 20, kFrameAttribute, true);

  // Row 1 is the frame's own top border, so the title has to be written after the frame is drawn.
  con.set_window(24, 1, 80, 1);
  con.set_attribute(kTitleAttribute);
  con.put_string(" KODNA  TABELA (ASCII TABELA) "_cp);

  con.set_window(8, 2, 80, 17);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // Codes run down the columns: column 2, row 1 gives 32 + 32 + 1 = 65, and the last cell
      // gives 32 + 208 + 15 = 255.
      const int code = kFirstCode + 16 * c + r;
      con.set_attribute(kNumberAttribute);
      con.put_formatted(c < kFirstThreeDigitColumn ? "%2d" : "%3d", code);
      con.set_attribute(kCharacterAttribute);
      con.put_formatted("%c ", code);
    }
    // The window is exactly sixteen rows high; a line break after the last row would scroll the
    // first one away.
    if (r + 1 < kRows) con.put_string("\r\n");
  }

  // Both lines are 76 characters, so they end at column 78, short of the frame's right border at
  // column 80.
  con.set_window(3, 18, 80, 19);
  con.set_attribute(kExplanationAttribute);
  con.put_string("ZNAK LAHKO VTIPKAMO TUDI TAKO,DA DRŽIMO PRITISNJENO TIPKO ALT,NATO S TIPKAMI"_cp);
  con.put_string("\r\n");
  con.put_string("ŠTEVILSKE TIPKOVNICE VTIPKAMO ZAPOREDNO ŠTEVILKO ZNAKA IN SPUSTIMO TIPKO ALT"_cp);

  // Row 20 is the frame's bottom border, hence the frame's attribute.
  con.prompt_any_key(20, kFrameAttribute);
}

}  // namespace drux::guide
