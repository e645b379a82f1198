// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cp852_literal.h"

namespace drux::console {

Console::Console(platform::Backend& backend, ColourScheme scheme)
    : backend_(backend), scheme_(scheme) {
  // The fill does not go through at(), which records changed rows; changed_rows_ starts with all
  // rows set, so the first present covers them.
  screen_.fill(Cell{' ', 0x07});
}

// The left and top edges are clamped first because they are the lower limits for the other two.
// The window is therefore never empty: columns 70 to 60 become the single column 70. The cursor
// always goes to the window's top left.
void Console::set_window(int left, int top, int right, int bottom) {
  left = std::clamp(left, 1, platform::kColumns);
  right = std::clamp(right, left, platform::kColumns);
  top = std::clamp(top, 1, platform::kRows);
  bottom = std::clamp(bottom, top, platform::kRows);
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_column_ = 1;
  cursor_row_ = 1;
}

void Console::goto_xy(int column, int row) {
  // A position outside the window is ignored and the cursor stays where it was; it is not moved to
  // the nearest edge.
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  cursor_column_ = column;
  cursor_row_ = row;
}

void Console::clear_window() {
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) at(c, r) = Cell{' ', attribute_};
  cursor_column_ = 1;
  cursor_row_ = 1;
}

// Clears from the cursor to the window's right edge, not the screen's, and leaves the cursor in
// place.
void Console::clear_to_eol() {
  int r = top_ + cursor_row_ - 1;
  for (int c = left_ + cursor_column_ - 1; c <= right_; ++c) at(c, r) = Cell{' ', attribute_};
}

void Console::set_foreground(std::uint8_t colour) {
  // Keeps the three background bits and takes the low nibble and the blink bit from colour: 0x1F
  // with colour 0x8E gives 0x9E.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void Console::set_background(std::uint8_t colour) {
  // Keeps the foreground and the blink bit. Only three bits of colour are used, so 0x07 with
  // colour 1 gives 0x17, and colour 9 gives the same.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::scroll_up() {
  // Goes from the top down, so each row is read before it is overwritten. The top row of the
  // window is lost.
  for (int r = top_; r < bottom_; ++r)
    for (int c = left_; c <= right_; ++c) at(c, r) = at(c, r + 1);
  for (int c = left_; c <= right_; ++c) at(c, bottom_) = Cell{' ', attribute_};
}

// Carries out bell, backspace, line feed and carriage return; any other byte is drawn. Backspace
// moves without erasing and stops at column 1. Line feed keeps the column, so a new line from its
// start needs 13 as well as 10.
void Console::put_char(char ch) {
  const int height = bottom_ - top_ + 1;
  switch (static_cast<unsigned char>(ch)) {
    case 7: backend_.beep(); return;
    case 8:
      if (cursor_column_ > 1) --cursor_column_;
      return;
    case 10:
      if (++cursor_row_ > height) {
        scroll_up();
        cursor_row_ = height;
      }
      return;
    case 13: cursor_column_ = 1; return;
    default: break;
  }
  put_glyph(static_cast<std::uint8_t>(ch));
}

void Console::put_glyph(std::uint8_t ch) {
  const int width = right_ - left_ + 1;
  const int height = bottom_ - top_ + 1;
  at(left_ + cursor_column_ - 1, top_ + cursor_row_ - 1) = Cell{ch, attribute_};
  // The wrap comes right after the last column is filled, not with the next character. Writing the
  // bottom right cell of a window therefore scrolls it at once.
  if (++cursor_column_ > width) {
    cursor_column_ = 1;
    if (++cursor_row_ > height) {
      scroll_up();
      cursor_row_ = height;
    }
  }
}

void Console::put_text(std::string_view text) {
  for (char c : text) put_glyph(static_cast<std::uint8_t>(c));
}

void Console::put_string(std::string_view text) {
  for (char c : text) put_char(c);
}

// The digits are built from the right end of the buffer, and the do loop gives 0 its one digit.
// Padding stops at 11 digits, which with a sign still fits the 16 bytes. The value 5 with 3 digits
// gives 005.
void Console::put_number(int value, int digits) {
  char text[16];
  char* end = text + sizeof text;
  char* p = end;
  // In unsigned arithmetic, so that the smallest int has a magnitude too.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (end - p < std::min(digits, 11)) *--p = '0';
  if (value < 0) *--p = '-';
  put_string(std::string_view(p, static_cast<std::size_t>(end - p)));
}

void Console::put_formatted(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args, so a second pass over a long text needs its own copy. Each
  // way out must end that copy.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(copy);
    return;
  }
  // The comparison is strict because the closing zero needs a byte too: 255 characters fit the
  // small buffer, 256 do not.
  if (static_cast<std::size_t>(n) < sizeof small) {
    va_end(copy);
    put_string(std::string_view(small, static_cast<std::size_t>(n)));
    return;
  }
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, copy);
  va_end(copy);
  put_string(std::string_view(big.data(), static_cast<std::size_t>(n)));
}

// Writes two bytes a cell, character then attribute, row by row. Positions are absolute and not
// checked here, and the buffer must hold 2 × width × height bytes.
void Console::get_cells(int left, int top, int right, int bottom, std::uint8_t* buffer) const {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const Cell& cl = cell(c, r);
      *buffer++ = cl.ch;
      *buffer++ = cl.attr;
    }
}

void Console::put_cells(int left, int top, int right, int bottom, const std::uint8_t* buffer) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      // Reads the layout that get_cells writes. Going through at() marks the restored rows for the
      // next present.
      at(c, r).ch = *buffer++;
      at(c, r).attr = *buffer++;
    }
}

void Console::insert_line() {
  const int row = top_ + cursor_row_ - 1;
  // Goes from the bottom up, so each row is copied before it is overwritten. The last row of the
  // window is lost and the cursor stays.
  for (int r = bottom_; r > row; --r)
    for (int c = left_; c <= right_; ++c) at(c, r) = at(c, r - 1);
  for (int c = left_; c <= right_; ++c) at(c, row) = Cell{' ', attribute_};
}

ConsoleState Console::get_console_state() const {
  ConsoleState s;
  s.left = static_cast<std::uint8_t>(left_);
  s.top = static_cast<std::uint8_t>(top_);
  s.right = static_cast<std::uint8_t>(right_);
  s.bottom = static_cast<std::uint8_t>(bottom_);
  s.attribute = attribute_;
  s.normal_attribute = normal_attribute_;
  s.text_mode = static_cast<std::uint8_t>(text_mode_);
  s.cursor_column = static_cast<std::uint8_t>(cursor_column_);
  s.cursor_row = static_cast<std::uint8_t>(cursor_row_);
  return s;
}

// Window and attribute are reset in any case, but the cells are cleared only when the mode really
// changes. The attribute is set first, so the clearing uses the normal one.
void Console::set_text_mode(int mode) {
  bool changed = mode != text_mode_;
  text_mode_ = mode;
  set_window(1, 1, platform::kColumns, platform::kRows);
  attribute_ = normal_attribute_;
  if (changed) clear_window();
}

namespace {
bool valid_rect(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= platform::kColumns && bottom <= platform::kRows &&
         left <= right && top <= bottom;
}

// Stores 16 bits, low byte first, for get_word to read back with the sign: 80 becomes 0x50, 0x00.
void put_word(std::uint8_t* p, int v) {
  auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

int get_word(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
}  // namespace

// Sets the window to the whole screen even when the push is refused. A full screen takes 2 × 80 ×
// 25 + 8 = 4008 bytes, so a second one on top of it exceeds the 8000 and is refused.
bool Console::push_screen_rect(int left, int top, int right, int bottom) {
  set_window(1, 1, platform::kColumns, platform::kRows);
  if (!valid_rect(left, top, right, bottom)) return false;
  std::size_t size = ScreenStack::entry_size(left, top, right, bottom);
  if (stack_.top_ + size > ScreenStack::kCapacity) return false;
  std::uint8_t* p = stack_.area_.data() + stack_.top_;
  get_cells(left, top, right, bottom, p);
  // The rectangle goes behind its cells, in the last 8 bytes of the entry, so that a pop can find
  // it from the top of the stack without knowing the size.
  p += size - 8;
  put_word(p, left);
  put_word(p + 2, top);
  put_word(p + 4, right);
  put_word(p + 6, bottom);
  stack_.top_ += size;
  return true;
}

// The window is left as the whole screen with the cursor at its top left; the caller sets up the
// window it wants to go on with.
bool Console::pop_screen_rect() {
  set_window(1, 1, platform::kColumns, platform::kRows);
  if (stack_.top_ < 8) return false;
  const std::uint8_t* end = stack_.area_.data() + stack_.top_;
  int bottom = get_word(end - 2);
  int right = get_word(end - 4);
  int top = get_word(end - 6);
  int left = get_word(end - 8);
  std::size_t size = ScreenStack::entry_size(left, top, right, bottom);
  // The rectangle and size are checked before the stack or a cell is touched, so a refused pop
  // changes neither.
  if (!valid_rect(left, top, right, bottom) || size > stack_.top_) return false;
  stack_.top_ -= size;
  put_cells(left, top, right, bottom, stack_.area_.data() + stack_.top_);
  return true;
}

// The corners come in the order top left, top right, bottom left, bottom right. The saving must
// come before the drawing, or the stack would hold the frame instead of what it covers.
void Console::draw_frame(int left, int top, int right, int bottom, std::uint8_t attribute,
                         bool save, const char corners[4], char horizontal, char vertical) {
  // 78 is the screen's width less two corners. The lower limit keeps a negative length from
  // turning into a huge unsigned one.
  std::string line(static_cast<std::size_t>(std::clamp(right - left - 1, 0, 78)), horizontal);
  if (save) push_screen_rect(left, top, right, bottom);
  set_attribute(attribute);
  set_window(left, top, right, bottom);
  clear_window();
  // The window was narrowed only to clear the frame's area. With the whole screen as window again,
  // goto_xy takes the frame's absolute positions.
  set_window(1, 1, platform::kColumns, platform::kRows);
  goto_xy(left, top);
  put_char(corners[0]);
  put_string(line);
  put_char(corners[1]);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    goto_xy(left, r);
    put_char(vertical);
    goto_xy(right, r);
    put_char(vertical);
  }
  goto_xy(left, bottom);
  put_char(corners[2]);
  put_string(line);
  put_char(corners[3]);
  set_window(left + 1, top + 1, right - 1, bottom - 1);
}

void Console::draw_double_frame(int left, int top, int right, int bottom, std::uint8_t attribute,
                                bool save) {
  static constexpr char corners[4] = {'\xC9', '\xBB', '\xC8', '\xBC'};  // ╔ ╗ ╚ ╝
  draw_frame(left, top, right, bottom, attribute, save, corners, '\xCD', '\xBA');
}

void Console::draw_single_frame(int left, int top, int right, int bottom, std::uint8_t attribute,
                                bool save) {
  static constexpr char corners[4] = {'\xDA', '\xBF', '\xC0', '\xD9'};  // ┌ ┐ └ ┘
  draw_frame(left, top, right, bottom, attribute, save, corners, '\xC4', '\xB3');
}

void Console::draw_shaded_frame(int left, int top, int right, int bottom, std::uint8_t attribute,
                                bool save) {
  static constexpr char corners[4] = {'\xB1', '\xB1', '\xB1', '\xB1'};  // ▒
  draw_frame(left, top, right, bottom, attribute, save, corners, '\xB1', '\xB1');
}

// The first call records the state and fits the colours to the display without touching the
// screen. The flag is never reset, so every later call restores that state and clears its window.
void Console::display_init() {
  if (!display_initialised_) {
    start_state_ = get_console_state();
    monochrome_ = detect_display();
    if (monochrome_) {
      scheme_.window = kMonochromeAttribute;
      scheme_.work = kMonochromeAttribute;
      scheme_.page = kMonochromeAttribute;
      scheme_.title = kMonochromeAttribute;
    }
    display_initialised_ = true;
    return;
  }
  // The mode comes first because set_text_mode resets the window and the attribute that the next
  // lines restore.
  set_text_mode(start_state_.text_mode);
  set_window(start_state_.left, start_state_.top, start_state_.right, start_state_.bottom);
  set_attribute(start_state_.attribute);
  clear_window();
}

void Console::save_console_state() {
  // There is one place only: a second save replaces the first. The cells on the screen are not
  // part of the state.
  remembered_state_ = get_console_state();
  state_remembered_ = true;
}

void Console::restore_console_state() {
  if (!state_remembered_) return;
  const ConsoleState& s = remembered_state_;
  set_text_mode(s.text_mode);
  set_window(s.left, s.top, s.right, s.bottom);
  set_attribute(s.attribute);
  // The cursor comes last, since set_window moves it to the top left. The position counts from the
  // restored window.
  goto_xy(s.cursor_column, s.cursor_row);
  state_remembered_ = false;
}

void Console::present() {
  // The backend gets the cursor as an absolute position, and which rows changed since the last
  // call; the record then starts afresh.
  backend_.present(screen_, left_ + cursor_column_ - 1, top_ + cursor_row_ - 1, cursor_visible(),
                   changed_rows_);
  changed_rows_ = 0;
}

int Console::read_key() {
  present();
  return backend_.read_key();
}

bool Console::key_waiting() {
  // Does not present, unlike the waiting calls, so a loop that only polls must show its changes
  // itself.
  return backend_.key_waiting();
}

void Console::sleep_ms(int milliseconds) {
  present();
  backend_.sleep_ms(milliseconds);
}

bool Console::wait_for_key(int milliseconds) {
  present();
  return backend_.wait_for_key(milliseconds);
}

void Console::cursor_hide() {
  // Hide and show must come in pairs. A second hide in a row would remember the invisible shape,
  // and show would bring that back.
  remembered_cursor_shape_ = cursor_shape_;
  cursor_shape_ = kCursorInvisible;
}

void Console::cursor_show() {
  cursor_shape_ = remembered_cursor_shape_;
}

std::uint8_t Console::read_char_at_cursor() const {
  return cell(left_ + cursor_column_ - 1, top_ + cursor_row_ - 1).ch;
}

void Console::draw_prompt(int row, std::uint8_t attribute, std::string_view text) {
  set_attribute(attribute);
  set_window(1, 1, platform::kColumns, platform::kRows);
  goto_xy(18, row);
  put_string(text);
  // Adding 128 sets the blink bit of an attribute below 128: 0x0F becomes 0x8F. The blinking
  // attribute and the full-screen window stay in force afterwards.
  set_attribute(static_cast<std::uint8_t>(attribute + 128));
  put_string("<<<<\xDB");
  // The left marker fills columns 13 to 17, right up to the text at 18.
  goto_xy(13, row);
  put_string("\xDB>>>>");
}

void Console::show_any_key_prompt(int row, std::uint8_t attribute) {
  draw_prompt(row, attribute, "  PRITISNI POLJUBNO TIPKO ZA NADALJEVANJE! "_cp);
}

void Console::prompt_any_key(int row, std::uint8_t attribute) {
  show_any_key_prompt(row, attribute);
  cursor_hide();
  read_key();
  cursor_show();
}

void Console::prompt_enter(int row, std::uint8_t attribute) {
  draw_prompt(row, attribute, "  ZA NADALJEVANJE PRITISNI TIPKO  <ENTER> "_cp);
  cursor_hide();
  while (read_key() != 13) beep();
  cursor_show();
}

int Console::prompt_next_same_any(int row, std::uint8_t attribute) {
  draw_prompt(row, attribute, " ENTER=naslednja   I=ista   P=poljubna vaja "_cp);
  cursor_hide();
  int k;
  for (;;) {
    k = read_key();
    // Lower-case letters are folded to capitals, so i (105) counts as I (73) and p (112) as P
    // (80). Other keys are passed over without a beep; the result is 13, 27, 73 or 80.
    if (k >= 97 && k <= 122) k -= 32;
    if (k == 13 || k == 27 || k == 73 || k == 80) break;
  }
  cursor_show();
  return k;
}

int Console::input_line(int left, int row, int width, std::uint8_t attribute, bool digits_only,
                        bool escape_allowed) {
  auto& buf = input_.bytes;
  buf.fill(0);
  int n = 0;
  // One byte is kept for the closing zero. A width of 10 takes 9 characters, and no width takes
  // more than 80.
  const int capacity = std::min(width - 1, static_cast<int>(buf.size()) - 1);
  set_attribute(attribute);
  // The window is wider than the text it shows, so with room on the screen the last character does
  // not wrap, which would scroll this one-row window.
  set_window(left, row, left + width + 1, row);
  clear_window();
  for (;;) {
    std::string shown(buf.data(), static_cast<std::size_t>(n));
    // The spaces wipe a character that backspace has just removed.
    if (static_cast<int>(shown.size()) < width - 1)
      shown.append(static_cast<std::size_t>(width - 1 - n), ' ');
    goto_xy(1, 1);
    put_string(shown);
    goto_xy(n + 1, 1);
    int k = read_key();
    if (k == 8) {
      if (n > 0) buf[static_cast<std::size_t>(--n)] = 0;
      continue;
    }
    if (k == 13) return 13;
    if (k == 27) {
      // The buffer keeps what was typed so far, so the caller must look at the result before using
      // the text.
      if (escape_allowed) return 27;
      continue;
    }
    bool ok = k >= 32 && k <= 255 && n < capacity;
    if (digits_only && !(k >= '0' && k <= '9')) ok = false;
    if (!ok) {
      beep();
      continue;
    }
    buf[static_cast<std::size_t>(n++)] = static_cast<char>(k);
    buf[static_cast<std::size_t>(n)] = 0;
  }
}

}  // namespace drux::console
