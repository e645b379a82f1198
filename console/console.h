// SPDX-License-Identifier: GPL-3.0-or-later
// The text console the engine draws on: an 80 × 25 cell buffer with a
// current window, wrap and scroll inside it, a screen-save stack for pop-ups,
// the colour scheme, and the key, cursor, clock and bell services. All
// positions are 1-based; "absolute" counts from the screen's top-left
// corner, "window" from the current window's.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/backend.h"

namespace drux::console {

using platform::Cell;
using platform::Screen;

// Colour roles; the monochrome display replaces the four marked ones.
struct ColourScheme {
  std::uint8_t window = 0x70;  // mono 0x78
  std::uint8_t work = 0x1B;    // mono 0x78
  std::uint8_t text = 0x0F;
  std::uint8_t page = 0x0F;   // mono 0x78
  std::uint8_t title = 0x3E;  // mono 0x78
  std::uint8_t status = 0x6F;
  std::uint8_t key = 0x70;
  std::uint8_t key_new = 0x3F;
  std::uint8_t help_heading = 0x0E;
};

inline constexpr std::uint8_t kMonochromeAttribute = 0x78;

struct ConsoleState {
  std::uint8_t left = 1, top = 1, right = 80, bottom = 25;  // window, absolute
  std::uint8_t attribute = 0x07;
  std::uint8_t normal_attribute = 0x07;
  std::uint8_t text_mode = 3;
  std::uint8_t screen_height = 25, screen_width = 80;
  std::uint8_t cursor_column = 1, cursor_row = 1;  // window positions
};

inline constexpr std::uint16_t kCursorInvisible = 0x2000;
inline constexpr std::uint16_t kCursorNormal = 0x0607;

// Pop-ups save what they cover here, strictly last in, first out.
class ScreenStack {
 public:
  static constexpr std::size_t kCapacity = 8000;
  static constexpr std::size_t entry_size(int left, int top, int right, int bottom) {
    return 2u * static_cast<std::size_t>(right - left + 1) *
               static_cast<std::size_t>(bottom - top + 1) +
           8u;
  }
  std::size_t used() const { return top_; }
  bool empty() const { return top_ == 0; }

 private:
  friend class Console;
  std::array<std::uint8_t, kCapacity> area_{};
  std::size_t top_ = 0;
};

// The 81-byte buffer that the last input_line left its text in.
struct InputBuffer {
  std::array<char, 81> bytes{};
  const char* c_str() const { return bytes.data(); }
  std::string_view text() const { return bytes.data(); }
};

class Console {
 public:
  explicit Console(platform::Backend& backend, ColourScheme scheme = {});

  platform::Backend& backend() { return backend_; }
  const Screen& cells() const { return screen_; }
  const Cell& cell(int column, int row) const {  // absolute
    return screen_[static_cast<std::size_t>((row - 1) * platform::kColumns + (column - 1))];
  }
  ColourScheme& colours() { return scheme_; }
  const ColourScheme& colours() const { return scheme_; }
  ScreenStack& stack() { return stack_; }
  InputBuffer& input_buffer() { return input_; }

  // Primitives.
  void set_window(int left, int top, int right, int bottom);
  void goto_xy(int column, int row);
  void clear_window();
  void clear_to_eol();
  void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t attribute() const { return attribute_; }
  void set_foreground(std::uint8_t colour);
  void set_background(std::uint8_t colour);
  void put_char(char ch);
  void put_string(std::string_view text);
  // Writes text that comes from data (exercise lines): every byte becomes a
  // cell showing its glyph, control codes included; nothing is interpreted.
  void put_text(std::string_view text);
  void put_formatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A whole number, padded with zeros to at least `digits` digits, as
  // printf's "%0*d" writes it. The status figures use it on every keystroke.
  void put_number(int value, int digits);
  void get_cells(int left, int top, int right, int bottom, std::uint8_t* buffer) const;
  void put_cells(int left, int top, int right, int bottom, const std::uint8_t* buffer);
  void insert_line();
  ConsoleState get_console_state() const;
  void set_text_mode(int mode);
  bool detect_display() { return backend_.monochrome(); }
  int where_x() const { return cursor_column_; }  // window position
  int where_y() const { return cursor_row_; }

  // Screen-save stack. A push that does not fit, and a pop from an empty
  // stack, are refused and leave the screen as it is; they answer false.
  bool push_screen_rect(int left, int top, int right, int bottom);
  bool pop_screen_rect();

  // Framed windows; the interior becomes the current window.
  void draw_double_frame(int left, int top, int right, int bottom, std::uint8_t attribute,
                         bool save);
  void draw_single_frame(int left, int top, int right, int bottom, std::uint8_t attribute,
                         bool save);
  void draw_shaded_frame(int left, int top, int right, int bottom, std::uint8_t attribute,
                         bool save);

  // Display set-up; the second call restores what the first one found.
  void display_init();
  void display_restore() { display_init(); }
  bool display_is_monochrome() const { return monochrome_; }

  // One-level memory of the console state.
  void save_console_state();
  void restore_console_state();

  // Keys, cursor, clock, bell.
  int read_key();
  bool key_waiting();
  void cursor_hide();
  void cursor_show();
  bool cursor_visible() const { return (cursor_shape_ & kCursorInvisible) == 0; }
  std::uint16_t cursor_shape() const { return cursor_shape_; }
  void set_cursor_shape(std::uint16_t shape) { cursor_shape_ = shape; }
  std::uint8_t read_char_at_cursor() const;
  std::uint32_t ticks() { return backend_.ticks(); }
  std::uint64_t milliseconds() { return backend_.milliseconds(); }
  void sleep_ms(int milliseconds);
  // Shows the screen, then waits up to `milliseconds` for a key (not read);
  // true when one is waiting.
  bool wait_for_key(int milliseconds);
  platform::Date read_system_date() { return backend_.today(); }
  platform::TimeOfDay read_system_time() { return backend_.now(); }
  platform::DateTime read_system_date_time() { return backend_.date_time(); }
  void beep() { backend_.beep(); }
  // Sends the buffer to the backend now (done by every wait by itself).
  void present();

  // Prompts, on one row, between blinking arrow markers.
  void prompt_any_key(int row, std::uint8_t attribute);
  void prompt_enter(int row, std::uint8_t attribute);
  void show_any_key_prompt(int row, std::uint8_t attribute);
  int prompt_next_same_any(int row, std::uint8_t attribute);

  // The one-line entry field; returns 13 or 27, the text is in input_buffer().
  int input_line(int left, int row, int width, std::uint8_t attribute, bool digits_only,
                 bool escape_allowed);

 private:
  // Every change of a cell goes through here, so the rows changed since
  // the last present are known.
  Cell& at(int column, int row) {
    changed_rows_ |= platform::RowSet{1} << (row - 1);
    return screen_[static_cast<std::size_t>((row - 1) * platform::kColumns + (column - 1))];
  }
  void draw_frame(int left, int top, int right, int bottom, std::uint8_t attribute, bool save,
                  const char corners[4], char horizontal, char vertical);
  void scroll_up();
  void put_glyph(std::uint8_t ch);
  void draw_prompt(int row, std::uint8_t attribute, std::string_view text);

  platform::Backend& backend_;
  Screen screen_{};
  platform::RowSet changed_rows_ = platform::kAllRows;  // since the last present
  ColourScheme scheme_;
  ScreenStack stack_;
  InputBuffer input_;
  int left_ = 1, top_ = 1, right_ = 80, bottom_ = 25;
  int cursor_column_ = 1, cursor_row_ = 1;
  std::uint8_t attribute_ = 0x07;
  std::uint8_t normal_attribute_ = 0x07;
  int text_mode_ = 3;
  std::uint16_t cursor_shape_ = kCursorNormal;
  std::uint16_t remembered_cursor_shape_ = kCursorNormal;
  bool display_initialised_ = false;
  bool monochrome_ = false;
  ConsoleState start_state_{};
  ConsoleState remembered_state_{};
  bool state_remembered_ = false;
};

}  // namespace drux::console
