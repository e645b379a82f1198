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

bool ScreenWriter::erases_blanks(const CellStyle& pen) const {
  // An erased cell keeps at most the background (bce), never the
  // foreground or bold: only a blank drawn with a plain pen is the same
  // cell erased as written (tmux, for one, shows the difference).
  return t_.erase_cells && pen == CellStyle{};
}

std::size_t ScreenWriter::move_cost(int row, int column) const {
  if (row == row_ && column == column_) return 0;
  if (row == row_ && column_ >= 0 && t_.column_to) return t_.column_to(column).size();
  return t_.cursor_to(row, column).size();
}

void ScreenWriter::draw_span(const Span& span, const Screen& screen, std::string& out) {
  move_to(span.row, span.first, screen, out);
  for (int column = span.first; column < span.end;) {
    const std::size_t i = index_of(span.row, column);
    const Cell cell = screen[i];
    set_attribute(cell.attr, out);
    if (cell.ch == ' ' && erases_blanks(pen_.style)) {
      int run_end = column + 1;
      while (run_end < span.end && screen[index_of(span.row, run_end)] == cell) ++run_end;
      const std::string erase = t_.erase_cells(run_end - column);
      // Erasing leaves the cursor at the start of the run; what follows in
      // the span needs a move past it.
      const std::size_t after = run_end < span.end ? move_cost(span.row, run_end) : 0;
      if (erase.size() + after < static_cast<std::size_t>(run_end - column)) {
        out += erase;
        std::fill(shown_.begin() + static_cast<std::ptrdiff_t>(i),
                  shown_.begin() + static_cast<std::ptrdiff_t>(index_of(span.row, run_end)), cell);
        column = run_end;
        if (column < span.end) move_to(span.row, column, screen, out);
        continue;
      }
    }
    out += glyph(cell.ch);
    shown_[i] = cell;
    // After the last column the cursor waits at the margin, or wraps:
    // the terminal decides, so its position is unknown.
    if (++column_ >= kColumns) row_ = column_ = -1;
    ++column;
  }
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
  spans_.clear();
  for (int row = 0; row < kRows; ++row) {
    // Most frames change a cell or two: skip the rows that did not change
    // with one comparison each, rather than cell by cell.
    const std::size_t first = index_of(row, 0);
    if (shown_valid_ && (!(rows & (RowSet{1} << row)) ||
                         std::memcmp(&shown_[first], &screen[first], kColumns * sizeof(Cell)) == 0))
      continue;
    const int columns = t_.last_cell_scrolls && row == kRows - 1 ? kColumns - 1 : kColumns;
    auto changed = [&](int column) {
      const std::size_t i = first + static_cast<std::size_t>(column);
      return !shown_valid_ || !(shown_[i] == screen[i]);
    };
    for (int column = 0; column < columns;) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      int end = column + 1;
      while (end < columns && changed(end)) ++end;
      spans_.push_back({row, column, end});
      column = end;
    }
  }
  shown_valid_ = true;
  const int target_row = std::clamp(cursor_row, 1, kRows) - 1;
  const int target_column = std::clamp(cursor_column, 1, kColumns) - 1;

  // A typed character lands where the cursor stands and leaves it where it
  // is to be: written first, the rest of the frame is drawn between a save
  // and a restore of the cursor, which costs less than moving it back.
  std::size_t lead = spans_.size();
  if (cursor_visible && spans_.size() > 1 && row_ >= 0 && !t_.cursor_save.empty() &&
      !t_.cursor_restore.empty())
    for (std::size_t s = 0; s < spans_.size(); ++s)
      if (spans_[s].row == row_ && spans_[s].first == column_ && spans_[s].row == target_row &&
          spans_[s].end == target_column) {
        lead = s;
        break;
      }
  if (lead < spans_.size()) {
    draw_span(spans_[lead], screen, out);
    const Span& last = spans_[lead + 1 < spans_.size() ? spans_.size() - 1 : lead - 1];
    const bool same_row = last.row == target_row && last.end < kColumns && t_.column_to;
    const std::size_t back = same_row ? t_.column_to(target_column).size()
                                      : t_.cursor_to(target_row, target_column).size();
    if (t_.cursor_save.size() + t_.cursor_restore.size() < back) {
      out += t_.cursor_save;
      const Pen saved = pen_;
      for (std::size_t s = 0; s < spans_.size(); ++s)
        if (s != lead) draw_span(spans_[s], screen, out);
      out += t_.cursor_restore;
      row_ = target_row;
      column_ = target_column;
      // DEC's save keeps the attributes; another kind may not.
      if (t_.cursor_save ==
          "\x1b"
          "7")
        pen_ = saved;
      else
        pen_.known = false;
      spans_.clear();
    }
  }
  for (std::size_t s = 0; s < spans_.size(); ++s)
    if (s != lead) draw_span(spans_[s], screen, out);

  if (cursor_visible) {
    if (target_row != row_ || target_column != column_) {
      out += t_.cursor_to(target_row, target_column);
      row_ = target_row;
      column_ = target_column;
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
