// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of drux-razred.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace drux::classroom {

struct Options {
  std::vector<std::filesystem::path> folders;
  bool by_account = false;
  std::optional<std::filesystem::path> html, csv;
  std::optional<long> from, to;  // day numbers
  std::optional<int> days;
  bool help = false, version = false;
};

// The options, or the reason they are wrong (UTF-8, for stderr).
struct Parsed {
  Options options;
  std::string error;
};
Parsed parse_options(const std::vector<std::string>& args);

// The period's first and last day: --do or today at the end, --od or --dni
// back from the end at the start (0: from the first row).
std::pair<long, long> period_of(const Options& options, const platform::Date& today);

// A date as 2026-09-01 or 1.9.2026.
std::optional<long> parse_date(std::string_view text);

// Whether `file` would be inside one of `folders` (the learners' folders,
// which the program never writes).
bool inside_any(const std::filesystem::path& file,
                const std::vector<std::filesystem::path>& folders);

// Whether `file` is named as a learner's record is (DRUXZGOD.CSV or
// DRUXTIPK.CSV, in any case): a report there would replace a record of a
// folder not given.
bool names_a_record(const std::filesystem::path& file);

std::string help_text();
std::string version_text();

}  // namespace drux::classroom
