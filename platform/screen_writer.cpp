// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/charset.h"

namespace drux::platform {
namespace {

// Unchanged cells up to this many are written again rather than jumped over
// with a cursor movement, which costs more bytes.
constexpr int kBridge = 3;

std::size_t index_of(int row, int column) {
  return static_cast<std::size_t>(row * kColumns + column);
}

}  // namespace

std::string_view ScreenWriter::glyph(std::uint8_t code) const {
  return platform::glyph(t_.charset, code);
}

void ScreenWriter::invalidate() {
  shown_valid_ = false;
  pen_.known = false;
  row_ = column_ = -1;
  cursor_visible_ = -1;
}

void ScreenWriter::set_cursor_visible(bool visible, std::string& out) {
  const int v = visible ? 1 : 0;
  if (v == cursor_visible_) return;
  out += visible ? t_.show_cursor : t_.hide_cursor;
  cursor_visible_ = v;
}

void ScreenWriter::set_attribute(std::uint8_t attribute, std::string& out) {
  const CellStyle want = cell_style(attribute, t_.depth);
  if (pen_.known && pen_.style == want) return;
  // Bold, blink and reverse can only be switched off all together.
  if (!pen_.known || (pen_.style.bold && !want.bold) || (pen_.style.blink && !want.blink) ||
      (pen_.style.reverse && !want.reverse)) {
    out += t_.reset;
    pen_.known = true;
    pen_.style = CellStyle{};
  }
  CellStyle& have = pen_.style;
  if (want.bold && !have.bold) out += t_.bold;
  if (want.blink && !have.blink) out += t_.blink;
  if (want.reverse && !have.reverse) out += t_.reverse;
  if (want.foreground >= 0 && want.foreground != have.foreground && t_.foreground)
    out += t_.foreground(want.foreground);
  if (want.background >= 0 && want.background != have.background && t_.background)
    out += t_.background(want.background);
  have = want;
}

void ScreenWriter::move_to(int row, int column, const Screen& screen, std::string& out) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column_ >= 0 && column > column_ && column - column_ <= kBridge) {
    // Write the few cells in between again, if they look as the pen does.
    bool bridgeable = pen_.known;
    for (int c = column_; c < column && bridgeable; ++c)
      bridgeable = cell_style(screen[index_of(row, c)].attr, t_.depth) == pen_.style &&
                   shown_[index_of(row, c)] == screen[index_of(row, c)];
    if (bridgeable) {
      for (int c = column_; c < column; ++c) out += glyph(screen[index_of(row, c)].ch);
      column_ = column;
      return;
    }
  }
  if (row == row_ && column_ >= 0 && t_.column_to)
    out += t_.column_to(column);
  else
    out += t_.cursor_to(row, column);
  row_ = row;
  column_ = column;
}

void ScreenWriter::frame(const Screen& screen, int cursor_column, int cursor_row,
                         bool cursor_visible, std::string& out, RowSet rows) {
  // Hide the cursor before drawing, show it only once it is in place.
  if (!cursor_visible) set_cursor_visible(false, out);
  if (!shown_valid_) {
    set_attribute(0x07, out);
    out += t_.clear;
    row_ = column_ = -1;
  }
  for (int row = 0; row < kRows; ++row) {
    // Most frames change a cell or two: skip the rows that did not change
    // with one comparison each, rather than cell by cell.
    const std::size_t first = index_of(row, 0);
    if (shown_valid_ && (!(rows & (RowSet{1} << row)) ||
                         std::memcmp(&shown_[first], &screen[first], kColumns * sizeof(Cell)) == 0))
      continue;
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t i = first + static_cast<std::size_t>(column);
      const Cell& cell = screen[i];
      if (shown_valid_ && shown_[i] == cell) continue;
      if (t_.last_cell_scrolls && row == kRows - 1 && column == kColumns - 1) continue;
      move_to(row, column, screen, out);
      set_attribute(cell.attr, out);
      out += glyph(cell.ch);
      shown_[i] = cell;
      // After the last column the cursor waits at the margin, or wraps:
      // the terminal decides, so its position is unknown.
      if (++column_ >= kColumns) row_ = column_ = -1;
    }
  }
  shown_valid_ = true;
  if (cursor_visible) {
    const int row = std::clamp(cursor_row, 1, kRows) - 1;
    const int column = std::clamp(cursor_column, 1, kColumns) - 1;
    if (row != row_ || column != column_) {
      out += t_.cursor_to(row, column);
      row_ = row;
      column_ = column;
    }
    set_cursor_visible(true, out);
  }
}

void ScreenWriter::notice(std::string_view text, int columns, int rows, std::string& out) {
  invalidate();
  set_cursor_visible(false, out);
  set_attribute(0x0F, out);
  out += t_.clear;
  int row = 0, column = 0;
  out += t_.cursor_to(0, 0);
  std::size_t i = 0;
  while (i < text.size() && row < rows) {
    if (text[i] == '\n') {  // a line of its own
      ++i;
      ++row;
      column = 0;
      if (row >= rows) break;
      out += t_.cursor_to(row, 0);
      continue;
    }
    std::size_t end = text.find_first_of(" \n", i + 1);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    if (column > 0 && column + static_cast<int>(word.size()) > columns) {
      ++row;
      column = 0;
      if (row >= rows) break;
      out += t_.cursor_to(row, 0);
      if (word.front() == ' ') word.remove_prefix(1);
    }
    for (char ch : word) {
      if (column >= columns) {
        ++row;
        column = 0;
        if (row >= rows) break;
        out += t_.cursor_to(row, 0);
      }
      // Not the last cell of the window: some terminals would scroll.
      if (row == rows - 1 && column == columns - 1) break;
      out += glyph(static_cast<std::uint8_t>(ch));
      ++column;
    }
    i = end;
  }
  row_ = column_ = -1;
}

}  // namespace drux::platform
