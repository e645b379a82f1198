// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise-file reader. Exercise files were written for a reader built on
// the C library's formatted input, and teachers lay them out relying on how
// that input behaves (blank lines vanish, an indent is not stored, a header
// that ends after its number borrows the next line). The scanner below
// reproduces those behaviours directly, on bytes, so it can run over any
// input without a buffer of fixed size to overrun.
#include "content/exercise_file_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/cp852.h"

namespace drux::content {
namespace {

constexpr std::size_t kTextWidth = 77;     // a template line
constexpr std::size_t kScratchWidth = 89;  // header texts, never shown
constexpr char kCtrlZ = '\x1A';

std::string placeholder_line(int exercise, int line) {
  std::string s;
  switch (line) {
    case 1: s = " *" + std::string(74, ' ') + "*"; break;
    case 2:
      s = " *                      NEDEFINIRANO     BESEDILO                           *";
      break;
    default: {
      char number[8];
      std::snprintf(number, sizeof number, "%02d", exercise);
      s = " *";
      s.append(kTextWidth - 2 - 1 - std::char_traits<char>::length(number), ' ');
      s += number;
      s += '*';
      break;
    }
  }
  return s;
}

// The blanks of the C locale: what a blank directive and %d skip.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // A blank in a pattern (and the line end after a text field): every blank
  // and line end up to the next other character.
  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }

  // %d. On a failure the sign, if any, is gone and the offending character
  // is the next to read, as after the C library's one-character push-back.
  // The values are 16-bit in this system; a number beyond that range counts
  // as the nearest end of it.
  std::optional<int> number() {
    skip_blanks();
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
      negative = text_[pos_++] == '-';
    if (pos_ >= text_.size() || !is_digit(text_[pos_])) return std::nullopt;
    long value = 0;
    constexpr long kLimit = 1L + std::numeric_limits<std::int16_t>::max();
    for (; pos_ < text_.size() && is_digit(text_[pos_]); ++pos_)
      value = std::min(kLimit, value * 10 + (text_[pos_] - '0'));
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(),
                                             std::numeric_limits<std::int16_t>::max()));
  }

  // %c after a blank directive: one character, whatever it is.
  std::optional<char> character() {
    if (pos_ >= text_.size()) return std::nullopt;
    return text_[pos_++];
  }

  // %[^\n]: the rest of the line, never empty. Only the first `keep`
  // characters are kept (the buffers hold no more); the rest of the line is
  // passed over so that the next record starts where it would have.
  std::optional<std::string> rest_of_line(std::size_t keep) {
    if (pos_ >= text_.size() || text_[pos_] == '\n') return std::nullopt;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string field(text_.substr(pos_, std::min(keep, end - pos_)));
    pos_ = end;
    // A NUL is a character of the line like any other; stored as the blank
    // it shows as, it cannot cut the line short wherever the line is used
    // as a C string.
    std::replace(field.begin(), field.end(), '\0', ' ');
    return field;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// DOS text mode, as the files were written for: CR LF is a line end, and a
// Ctrl+Z ends the file wherever it stands (old editors put one at the end).
std::string text_mode(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

// Code page 852 as the reader sees it: files written in UTF-8 on today's
// systems are converted; everything else is taken as code page 852 already.
std::string code_page_852(std::string text) {
  if (!cp852::looks_like_utf8(text)) return text;
  std::string_view view = text;
  // Editors that write a byte-order mark put it before the first number.
  if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
  return cp852::from_utf8(view, '?');
}

}  // namespace

ExerciseSet placeholder_set() {
  ExerciseSet set;
  set.exercise_lines.reserve(1 + kFileExercises * kLinesPerExercise);
  set.exercise_lines.push_back(std::string(kScratchWidth, ' '));
  for (int n = 1; n <= kFileExercises; ++n)
    for (int l = 1; l <= kLinesPerExercise; ++l)
      set.exercise_lines.push_back(placeholder_line(n, l));
  set.exercise_count = kFileExercises;
  return set;
}

void read_exercise_file(ExerciseSet& set, std::string_view bytes) {
  const std::size_t needed = 1 + kFileExercises * kLinesPerExercise;
  if (set.exercise_lines.size() < needed) set.exercise_lines.resize(needed);
  const std::string text = code_page_852(text_mode(bytes));
  Scanner in(text);
  auto& lines = set.exercise_lines;

  // File header: stage, stage mode, count, title.
  in.skip_blanks();
  auto first_stage = in.number();
  if (!first_stage) return;
  in.skip_blanks();
  auto stage_mode = in.character();
  if (!stage_mode) return;
  auto count = in.number();
  if (!count) return;
  in.skip_blanks();
  if (auto title = in.rest_of_line(kScratchWidth)) {
    lines[0] = *title;
    in.skip_blanks();
  }

  const int n = std::min(*count, kFileExercises);
  const bool same_stage = *stage_mode == '=';
  set.guide_stage[1] = *first_stage;
  if (same_stage)
    for (int i = 2; i <= n; ++i) set.guide_stage[static_cast<std::size_t>(i)] = *first_stage;

  for (int i = 1; i <= n; ++i) {
    if (same_stage) {
      if (auto header = in.rest_of_line(kScratchWidth)) {
        lines[0] = *header;
        in.skip_blanks();
      }
    } else if (auto stage = in.number()) {
      set.guide_stage[static_cast<std::size_t>(i)] = *stage;
      in.skip_blanks();
      if (auto header = in.rest_of_line(kScratchWidth)) {
        lines[0] = *header;
        in.skip_blanks();
      }
    }
    // A header without its number stops there: the line it stands on is
    // read as the exercise's first text line.
    for (int l = 1; l <= kLinesPerExercise; ++l) {
      if (auto line = in.rest_of_line(kTextWidth)) {
        lines[static_cast<std::size_t>(kLinesPerExercise * (i - 1) + l)] = *line;
        in.skip_blanks();
      }
    }
  }
}

}  // namespace drux::content
