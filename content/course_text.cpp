// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/course_text.h"

#include <charconv>

#include "platform/cp852.h"

namespace drux::content {
namespace {

// The brackets must enclose digits and nothing else: from_chars skips no blanks and has to stop
// exactly at the closing bracket. "[12]" gives 12, while "[]", "[ 12]", "[12a]" and a number too
// large for int all fail.
bool parse_header(std::string_view line, int& number) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
  auto digits = line.substr(1, line.size() - 2);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return ec == std::errc{} && end == digits.data() + digits.size();
}

}  // namespace

CourseParse parse_course_text(std::string_view utf8) {
  CourseParse out;
  std::vector<std::string_view> lines;
  while (!utf8.empty()) {
    auto nl = utf8.find('\n');
    auto line = utf8.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    // A text that ends in a line end is empty after this, so the loop stops without adding an
    // empty last line.
    utf8.remove_prefix(nl + 1);
  }
  std::size_t i = 0;
  while (i < lines.size()) {
    auto line = lines[i];
    if (line.empty() || line.front() == '#') {
      ++i;
      continue;
    }
    int number = 0;
    if (!parse_header(line, number)) {
      out.error = "line " + std::to_string(i + 1) + ": expected an exercise header [n]";
      return out;
    }
    // Two blocks already read make 3 the only number accepted, so a repeated or skipped header
    // ends the parse with ok still false.
    int expected = static_cast<int>(out.exercises.size()) + 1;
    if (number != expected) {
      out.error = "line " + std::to_string(i + 1) + ": exercise [" + std::to_string(number) +
                  "] where [" + std::to_string(expected) + "] was due";
      return out;
    }
    CourseExercise ex;
    ex.number = number;
    // A last line that is empty may have lost its line end in an editor.
    for (std::size_t k = 0; k < 3; ++k)
      if (i + 1 + k < lines.size()) ex.lines[k] = cp852::from_utf8(lines[i + 1 + k]);
    out.exercises.push_back(std::move(ex));
    // Steps over the header and its three lines unexamined, so a template line may itself start
    // with '#' or '['. Past the end of the text, the outer loop simply stops.
    i += 4;
  }
  out.ok = true;
  return out;
}

}  // namespace drux::content
