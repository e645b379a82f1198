// SPDX-License-Identifier: GPL-3.0-or-later
// Record files of a class written row by row, as the programs write them.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "stats/history.h"

namespace drux::test {

inline const std::string kExerciseHeader(stats::kExerciseHistoryHeader);
inline const std::string kKeyHeader(stats::kKeyHistoryHeader);

// A row of DRUXZGOD.CSV; `account` empty leaves the column out, as rows
// written before it have it.
inline std::string exercise_line(const std::string& date, const std::string& time,
                                 const std::string& program, const std::string& name, int exercise,
                                 int strokes, int errors, double seconds, double speed,
                                 const std::string& account = "") {
  std::string row = date + "," + time + "," + program + ",";
  stats::put_csv_field(row, name);
  char figures[96];
  std::snprintf(figures, sizeof figures, ",%d,1,%d,%d,%.1f,%.1f,0.0,", exercise, strokes, errors,
                seconds, speed);
  row += figures;
  if (!account.empty()) row += "," + account;
  return row + "\r\n";
}

inline std::string key_line(const std::string& date, const std::string& name,
                            const std::string& key, unsigned hits, unsigned misses, unsigned ms,
                            const std::string& account = "") {
  std::string row = date + ",10:00:00,DRUX,";
  stats::put_csv_field(row, name);
  row += ",5,";
  stats::put_csv_field(row, key);
  row += "," + std::to_string(hits) + "," + std::to_string(misses) + "," + std::to_string(ms);
  if (!account.empty()) row += "," + account;
  return row + "\r\n";
}

inline void append_text(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

}  // namespace drux::test
