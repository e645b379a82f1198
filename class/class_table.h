// SPDX-License-Identifier: GPL-3.0-or-later
// The class table as the screen and the reports show it: its columns, the
// text of each cell, the class row and the order by a column.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "stats/class_summary.h"

namespace drux::classroom {

enum class Column {
  name,
  last,
  days_7,
  minutes_7,
  days_30,
  minutes_30,
  drux,
  drux2,
  molvkor,
  molva,
  speed,
  speed_change,
  errors,
  error_change,
  target,
  weak,
};
inline constexpr int kColumns = 16;

struct ColumnSpec {
  Column column;
  int width;                 // cells on the screen
  bool right;                // aligned right (figures)
  std::string_view heading;  // code page 852, at most `width`
  std::string_view title;    // code page 852: the reports' heading
};

const std::array<ColumnSpec, kColumns>& columns();

// The text of a learner's cell on the screen, code page 852, at most the
// column's width.
std::string cell_text(const stats::LearnerSummary& learner, Column column);
// The same in `width` cells: the reports, which have room for every figure.
std::string cell_text(const stats::LearnerSummary& learner, Column column, int width);
inline constexpr int kReportCellWidth = 24;

// The class row: totals of the minutes, medians of the rest, how many meet
// the target, and the keys most learners find weak.
stats::LearnerSummary class_row(const stats::ClassSummary& summary);

// The learners' indexes in the order of `column`, ascending or not; cells
// without a figure go last either way, ties keep the name order.
std::vector<std::size_t> sorted_by(const stats::ClassSummary& summary, Column column,
                                   bool ascending);

// A date as dd.mm.yy; empty for day 0.
std::string short_date(long day);

// Whether the learner is one of a possible duplicate.
bool maybe_duplicate(const stats::ClassSummary& summary, std::size_t learner);

}  // namespace drux::classroom
