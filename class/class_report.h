// SPDX-License-Identifier: GPL-3.0-or-later
// The class summary as files a teacher keeps: one self-contained HTML page
// to read and print (no network, no script), and the class table as CSV.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "stats/class_summary.h"

namespace drux::classroom {

struct ReportContext {
  std::vector<std::filesystem::path> roots;
  long first_day = 0, last_day = 0;  // the period; first_day 0: from the start
  double error_target = 0.03;
};

// The HTML page, UTF-8.
std::string html_report(const stats::ClassSummary& summary, const ReportContext& context);

// The table as UTF-8 CSV, CR LF line ends, its text fields as the record
// writes them (quoted as text where a spreadsheet would see a formula).
std::string csv_report(const stats::ClassSummary& summary);

// The notes of the page and of stderr: rows skipped with file and line,
// files and folders not read, possible duplicates. UTF-8, one a line.
std::vector<std::string> report_notes(const stats::ClassSummary& summary);

}  // namespace drux::classroom
