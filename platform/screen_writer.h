// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a cell buffer into the bytes that bring a terminal up to date with
// it: only the cells that changed since the last frame, the cursor moved
// only where it must, attributes sent only when they change. It knows the
// terminal only through the strings it is given (from terminfo, or fakes in
// a test), so it is a pure function of its frames.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/cell_style.h"
#include "platform/charset.h"

namespace drux::platform {

struct TerminalStrings {
  // Parameterised strings, rows and columns 0-based; column_to may be empty.
  std::function<std::string(int row, int column)> cursor_to;
  std::function<std::string(int column)> column_to;
  std::function<std::string(int colour)> foreground, background;  // unused without colours
  std::string reset;                                              // all attributes off
  std::string bold, blink, reverse;
  std::string show_cursor, hide_cursor;
  std::string clear;
  // Save and restore of the cursor (sc, rc; both or neither). Where save
  // is DEC's ESC 7 the attributes come back with the cursor.
  std::string cursor_save, cursor_restore;
  // Erases this many cells from the cursor on, leaving the cursor where it
  // is (ech); may be empty.
  std::function<std::string(int count)> erase_cells;
  // Writing the last column of the last row scrolls the screen unless the
  // terminal holds the cursor there (terminfo am without xenl).
  bool last_cell_scrolls = false;
  ColourDepth depth = ColourDepth::kNone;
  Charset charset = Charset::kUtf8;  // what the terminal can show of code page 852
};

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalStrings strings) : t_(std::move(strings)) {}

  // Forgets what the terminal shows, e.g. after a resize or an outside
  // program: the next frame clears the screen and draws every cell.
  void invalidate();

  // Appends to `out` what turns the last frame into `screen` with the
  // cursor at (column, row), 1-based, shown or hidden. Only the rows in
  // `rows` can have changed since the last frame.
  void frame(const Screen& screen, int cursor_column, int cursor_row, bool cursor_visible,
             std::string& out, RowSet rows = kAllRows);

  // Clears the screen and shows `text` (code page 852) from the top-left
  // corner, word-wrapped to `columns` × `rows`, with the cursor hidden; a
  // line end in the text starts a new row. The next frame draws everything
  // again.
  void notice(std::string_view text, int columns, int rows, std::string& out);

  // The glyph a terminal of this kind shows for a code.
  std::string_view glyph(std::uint8_t code) const;

 private:
  struct Pen {
    bool known = false;
    CellStyle style;
  };

  struct Span {
    int row, first, end;  // changed cells [first, end) of one row
  };

  void move_to(int row, int column, const Screen& screen, std::string& out);
  void draw_span(const Span& span, const Screen& screen, std::string& out);
  bool erases_blanks(const CellStyle& pen) const;
  std::size_t move_cost(int row, int column) const;
  void set_attribute(std::uint8_t attribute, std::string& out);
  void set_cursor_visible(bool visible, std::string& out);

  TerminalStrings t_;
  Screen shown_{};
  bool shown_valid_ = false;
  Pen pen_;
  int row_ = -1, column_ = -1;  // the terminal's cursor; −1 unknown
  int cursor_visible_ = -1;     // −1 unknown
  std::vector<Span> spans_;     // kept between frames for its capacity
};

}  // namespace drux::platform
