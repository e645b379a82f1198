// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in courses are kept as UTF-8 text that a teacher can read and
// edit: a block per exercise, a header "[n]" and three template lines taken
// verbatim. This reads such a text into code page 852 lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace drux::content {

struct CourseExercise {
  int number = 0;                    // course-local, 1-based
  std::array<std::string, 3> lines;  // code page 852
};

struct CourseParse {
  bool ok = false;
  std::string error;  // "line N: what is wrong" when !ok
  std::vector<CourseExercise> exercises;
};

// Outside blocks, empty lines and lines starting with '#' are ignored. The
// headers must count 1, 2, 3 … without gaps.
CourseParse parse_course_text(std::string_view utf8);

}  // namespace drux::content
