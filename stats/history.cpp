// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <memory>

#include "platform/cp852.h"
#include "platform/files.h"

namespace drux::stats {
namespace {

// RFC 4180: a field holding a blank, a comma, a quote or a line end is
// quoted, its quotes doubled. The blank is quoted too, so that a space as
// `znak` survives spreadsheets that trim fields.
void put_field(std::string& row, std::string_view utf8) {
  if (utf8.find_first_of(" ,\"\r\n") == std::string_view::npos) {
    row += utf8;
    return;
  }
  row += '"';
  for (char c : utf8) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

void put_number(std::string& row, const char* format, double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  row += buffer;
}

std::string stamp_fields(const HistoryStamp& s) {
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d,%02d:%02d:%02d,", s.date.year, s.date.month,
                s.date.day, s.time.hour, s.time.minute, s.time.second);
  std::string row = when;
  put_field(row, s.program);
  row += ',';
  put_field(row, cp852::to_utf8(s.learner));
  row += ',';
  row += std::to_string(s.exercise);
  return row;
}

bool write_all_at_once(int fd, std::string_view bytes) {
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  return n >= 0 && static_cast<std::size_t>(n) == bytes.size();
}

// --- Reading ---------------------------------------------------------------

// Longer lines are no rows of ours; they are skipped, not kept in memory.
constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kMaxFields = 16;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_for_reading(const std::filesystem::path& file) {
  return File(platform::open_regular_file(file, "rb"));
}

// The next line without its line end; false at the end of the file. A line
// longer than kMaxLine comes back empty (and is skipped as malformed).
bool next_line(std::FILE* f, std::string& line) {
  line.clear();
  bool too_long = false;
  int c;
  while ((c = std::getc(f)) != EOF && c != '\n') {
    if (line.size() < kMaxLine)
      line += static_cast<char>(c);
    else
      too_long = true;
  }
  if (c == EOF && line.empty() && !too_long) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (too_long) line.clear();
  return true;
}

// RFC 4180 fields of one line; false when the quoting is broken.
bool split_fields(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t i = 0;
  for (;;) {
    if (fields.size() == kMaxFields) return false;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') return false;
    } else {
      const auto comma = line.find(',', i);
      const auto end = comma == std::string_view::npos ? line.size() : comma;
      field.assign(line.substr(i, end - i));
      if (field.find('"') != std::string::npos) return false;
      i = end;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return true;
    ++i;  // the comma
  }
}

template <typename T>
bool parse_number(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

// A figure as the files write it, "-12.5": read by hand, since the C++
// runtime's floating-point from_chars would bring in the locale machinery
// and the maths library for one column.
bool parse_number(std::string_view text, double& out) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || whole.size() > 15 || fraction.size() > 6 ||
      (point != std::string_view::npos && fraction.empty()))
    return false;
  long long units = 0;
  long long scale = 1;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    units = units * 10 + (c - '0');
  }
  for (char c : fraction) {
    if (c < '0' || c > '9') return false;
    units = units * 10 + (c - '0');
    scale *= 10;
  }
  out = (negative ? -1.0 : 1.0) * static_cast<double>(units) / static_cast<double>(scale);
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long days_from_civil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<long> parse_day(std::string_view text) {
  int y = 0, m = 0, d = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !parse_number(text.substr(0, 4), y) || !parse_number(text.substr(5, 2), m) ||
      !parse_number(text.substr(8, 2), d) || m < 1 || m > 12 || d < 1 || d > 31)
    return std::nullopt;
  return days_from_civil(y, m, d);
}

// A count of hits per millisecond up to the pause, made for a key when its
// first timed row comes: the progress page needs a median of thousands of
// rows without keeping them.
constexpr std::size_t kSteps = kPauseMs + 1;

struct Accumulator {
  Progress progress;
  std::vector<std::vector<std::uint32_t>> times = std::vector<std::vector<std::uint32_t>>(256);
  std::deque<ExercisePoint> recent;

  void add_char(char ch, std::uint32_t hits, std::uint32_t misses,
                std::optional<std::uint32_t> median) {
    const auto key = static_cast<unsigned char>(content::key_of(ch));
    auto& k = progress.keys[key];
    k.hits += hits;
    k.misses += misses;
    // A row's median stands for each of its hits.
    if (!median || hits == 0) return;
    if (times[key].empty()) times[key].resize(kSteps);
    times[key][std::min<std::size_t>(*median, kSteps - 1)] += hits;
  }
  void add_exercise(const ExerciseFigures& f) {
    ExercisePoint p;
    p.gross_speed = f.gross_speed;
    p.error_percent = f.strokes >= 1 ? f.errors * 100.0 / f.strokes : 0.0;
    recent.push_back(p);
    if (recent.size() > static_cast<std::size_t>(kRecentExercises)) recent.pop_front();
  }
  Progress finish() {
    for (std::size_t key = 0; key < 256; ++key) {
      std::uint64_t total = 0;
      for (auto n : times[key]) total += n;
      if (total == 0) continue;
      std::uint64_t seen = 0;
      for (std::size_t step = 0; step < times[key].size(); ++step) {
        seen += times[key][step];
        if (2 * seen >= total) {
          progress.keys[key].median_ms = static_cast<std::uint32_t>(step);
          break;
        }
      }
    }
    progress.recent.assign(recent.begin(), recent.end());
    return std::move(progress);
  }
};

// The learner's rows: the first five columns checked, the rest handed on.
struct RowFilter {
  const ProgressQuery& query;
  long first_day;  // of the key history's window
  long last_day;
  bool mine(const std::vector<std::string>& f) const {
    return parse_day(f[0]) && cp852::from_utf8(f[3]) == query.learner;
  }
};

// Calls `use` with the fields of each of the learner's rows of `columns`
// fields; a missing file has none.
template <typename Use>
void for_each_row(const std::filesystem::path& file, std::size_t columns, const RowFilter& filter,
                  Use use) {
  const File f = open_for_reading(file);
  if (!f) return;
  std::string line;
  std::vector<std::string> fields;
  while (next_line(f.get(), line))
    if (split_fields(line, fields) && fields.size() == columns && filter.mine(fields)) use(fields);
}

void read_exercises(const std::filesystem::path& file, const RowFilter& filter, Accumulator& acc) {
  for_each_row(file, 12, filter, [&](const std::vector<std::string>& fields) {
    ExerciseFigures fig;
    if (parse_number(fields[6], fig.strokes) && parse_number(fields[7], fig.errors) &&
        parse_number(fields[9], fig.gross_speed))
      acc.add_exercise(fig);
  });
}

void read_chars(const std::filesystem::path& file, const RowFilter& filter, Accumulator& acc) {
  for_each_row(file, 9, filter, [&](const std::vector<std::string>& fields) {
    const long day = *parse_day(fields[0]);
    if (day < filter.first_day || day > filter.last_day) return;
    const std::string ch = cp852::from_utf8(fields[5], '\0');
    std::uint32_t hits = 0, misses = 0, ms = 0;
    if (ch.size() != 1 || ch[0] == '\0' || !parse_number(fields[6], hits) ||
        !parse_number(fields[7], misses))
      return;
    std::optional<std::uint32_t> median;
    if (!fields[8].empty()) {
      if (!parse_number(fields[8], ms)) return;
      median = ms;
    }
    acc.add_char(ch[0], hits, misses, median);
  });
}

}  // namespace

double net_speed(int strokes, int errors, double seconds) {
  if (seconds <= 0) return 0.0;
  return (strokes - kNetErrorPenalty * errors) * 60.0 / seconds;
}

std::vector<CharFigures> char_figures(const KeyTally& tally) {
  std::vector<CharFigures> out;
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    if (!tally.seen(ch)) continue;
    const auto c = tally.counts(ch);
    out.push_back({ch, c.hits, c.misses, tally.median_ms(ch)});
  }
  return out;
}

std::string exercise_row(const HistoryStamp& stamp, const ExerciseFigures& f) {
  std::string row = stamp_fields(stamp);
  row += ',' + std::to_string(f.work_mode) + ',' + std::to_string(f.strokes) + ',' +
         std::to_string(f.errors) + ',';
  put_number(row, "%.1f", f.seconds);
  row += ',';
  put_number(row, "%.1f", f.gross_speed);
  row += ',';
  put_number(row, "%.1f", net_speed(f.strokes, f.errors, f.seconds));
  row += ',';
  put_field(row, cp852::to_utf8(f.file_name));
  row += "\r\n";
  return row;
}

std::string char_row(const HistoryStamp& stamp, const CharFigures& f) {
  std::string row = stamp_fields(stamp);
  row += ',';
  put_field(row, cp852::to_utf8(std::string_view(&f.ch, 1)));
  row += ',' + std::to_string(f.hits) + ',' + std::to_string(f.misses) + ',';
  if (f.median_ms) row += std::to_string(*f.median_ms);
  row += "\r\n";
  return row;
}

bool history_enabled(const char* drux_history) {
  return drux_history == nullptr || std::string_view(drux_history) != "0";
}

std::optional<HistoryPaths> history_paths(const platform::DriveMap& drives) {
  auto exercises = drives.resolve(kExerciseHistoryName);
  auto chars = drives.resolve(kKeyHistoryName);
  if (!exercises || !chars) return std::nullopt;
  return HistoryPaths{*exercises, *chars};
}

bool append_row(const std::filesystem::path& file, std::string_view header, std::string_view row) {
  const int fd = platform::open_regular_descriptor(file, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && st.st_size == 0) ok = write_all_at_once(fd, header);
  if (ok) ok = write_all_at_once(fd, row);
  // A failed close can be the first news of a write that did not land.
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool write_history(const platform::DriveMap& drives, const HistoryStamp& stamp,
                   const ExerciseFigures& figures, const std::vector<CharFigures>& chars) {
  const auto paths = history_paths(drives);
  if (!paths) return false;
  drives.prepare_to_write(paths->exercises);
  bool ok = append_row(paths->exercises, kExerciseHistoryHeader, exercise_row(stamp, figures));
  for (const auto& c : chars)
    ok = append_row(paths->chars, kKeyHistoryHeader, char_row(stamp, c)) && ok;
  return ok;
}

bool Progress::any_key_record() const {
  return std::any_of(keys.begin(), keys.end(),
                     [](const KeyProgress& k) { return k.hits + k.misses > 0; });
}

Progress read_progress(const std::optional<HistoryPaths>& paths, const ProgressQuery& query,
                       const std::vector<SessionExercise>& session) {
  Accumulator acc;
  if (paths && query.logged_in) {
    const long today = days_from_civil(query.today.year, query.today.month, query.today.day);
    const RowFilter filter{query, today - (kKeyHistoryDays - 1), today};
    read_exercises(paths->exercises, filter, acc);
    read_chars(paths->chars, filter, acc);
  }
  for (const auto& s : session) {
    if (s.written && query.logged_in) continue;
    acc.add_exercise(s.figures);
    for (const auto& c : s.chars) acc.add_char(c.ch, c.hits, c.misses, c.median_ms);
  }
  return acc.finish();
}

std::vector<content::KeyScore> key_scores(const Progress& progress) {
  std::vector<content::KeyScore> scores;
  for (int code = 0; code < 256; ++code) {
    const auto& k = progress.keys[static_cast<std::size_t>(code)];
    if (k.hits + k.misses > 0) scores.push_back({static_cast<char>(code), k.hits, k.misses});
  }
  return scores;
}

double miss_percent(const KeyProgress& key) {
  const auto strokes = key.hits + key.misses;
  return strokes == 0 ? 0.0 : key.misses * 100.0 / strokes;
}

long day_number(const platform::Date& date) {
  return days_from_civil(date.year, date.month, date.day);
}

platform::Date date_of_day(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {d, m, static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0))};
}

namespace {

std::optional<int> parse_clock(std::string_view text) {
  int h = 0, m = 0, s = 0;
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' || !parse_number(text.substr(0, 2), h) ||
      !parse_number(text.substr(3, 2), m) || !parse_number(text.substr(6, 2), s) || h > 23 ||
      m > 59 || s > 60)
    return std::nullopt;
  return h * 3600 + m * 60 + s;
}

// A row of `columns` fields, or of one more: the account that typed it.
bool split_row(std::string_view line, std::size_t columns, std::vector<std::string>& fields) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.size() <= kMaxLine && split_fields(line, fields) &&
         (fields.size() == columns || fields.size() == columns + 1);
}

}  // namespace

std::optional<ExerciseRow> parse_exercise_row(std::string_view line,
                                              std::vector<std::string>& fields) {
  if (!split_row(line, 12, fields)) return std::nullopt;
  ExerciseRow r;
  const auto day = parse_day(fields[0]);
  const auto clock = parse_clock(fields[1]);
  if (!day || !clock || !parse_number(fields[4], r.exercise) ||
      !parse_number(fields[5], r.work_mode) || !parse_number(fields[6], r.strokes) ||
      !parse_number(fields[7], r.errors) || !parse_number(fields[8], r.seconds) ||
      !parse_number(fields[9], r.gross_speed) || r.strokes < 0 || r.errors < 0 ||
      r.errors > r.strokes || r.seconds < 0 || r.gross_speed < 0)
    return std::nullopt;
  r.day = *day;
  r.second_of_day = *clock;
  r.program = std::move(fields[2]);
  r.learner = cp852::from_utf8(fields[3]);
  if (fields.size() == 13) r.account = std::move(fields[12]);
  return r;
}

std::optional<KeyRow> parse_key_row(std::string_view line, std::vector<std::string>& fields) {
  if (!split_row(line, 9, fields)) return std::nullopt;
  KeyRow r;
  const auto day = parse_day(fields[0]);
  const std::string ch = cp852::from_utf8(fields[5], '\0');
  const auto code = ch.size() == 1 ? static_cast<unsigned char>(ch[0]) : 0u;
  if (!day || code < 0x20 || code == 0x7F || !parse_number(fields[6], r.hits) ||
      !parse_number(fields[7], r.misses))
    return std::nullopt;
  if (!fields[8].empty()) {
    std::uint32_t ms = 0;
    if (!parse_number(fields[8], ms)) return std::nullopt;
    r.median_ms = ms;
  }
  r.day = *day;
  r.ch = ch[0];
  r.learner = cp852::from_utf8(fields[3]);
  if (fields.size() == 10) r.account = std::move(fields[9]);
  return r;
}

bool is_history_header(std::string_view line) {
  return line.starts_with("datum,ura,");
}

void put_csv_field(std::string& row, std::string_view utf8) {
  put_field(row, utf8);
}

}  // namespace drux::stats
