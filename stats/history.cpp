// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

#include "platform/cp852.h"
#include "platform/files.h"
#include "stats/learner_name.h"
#include "stats/record_lines.h"

namespace drux::stats {
namespace {

// What a spreadsheet takes for the start of a formula (LibreOffice: =;
// others also +, - and @; TAB and CR start one after a trim). Apostrophes
// before it count, so that a name that already begins with one comes back
// as it was.
bool reads_as_formula(std::string_view text) {
  const auto first = text.find_first_not_of('\'');
  return first != std::string_view::npos &&
         std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
}

// RFC 4180: a field holding a blank, a comma, a quote or a line end is
// quoted, its quotes doubled. The blank is quoted too, so that a space as
// `znak` survives spreadsheets that trim fields. A field that would read as
// a formula is quoted with an apostrophe before it, which spreadsheets
// show as the mark of a text.
void put_field(std::string& row, std::string_view utf8) {
  const bool formula = reads_as_formula(utf8);
  if (!formula && utf8.find_first_of(" ,\"\r\n") == std::string_view::npos) {
    row += utf8;
    return;
  }
  row += formula ? "\"'" : "\"";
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
  // The date is padded to ten characters, yyyy-mm-dd, which parse_day demands when the row is read
  // back. The format supplies the commas after date and time.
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

// --- Reading ---------------------------------------------------------------

// Longer lines are no rows of ours; they are skipped, not kept in memory.
constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kMaxFields = 16;
// Read from the end backwards a block at a time, as much as one read of
// the forward stream took.
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::int64_t kSecondsPerDay = 86400;
// The columns of the two files; a later version may add one at the end,
// which this one does not read.
constexpr std::size_t kExerciseColumns = 12;
constexpr std::size_t kKeyColumns = 9;
// The backward read of the key file ends after this many bytes without a
// row dated within the window (or after it): one machine of the class with
// its clock behind writes a few kilobytes of such rows at a time, and that
// must not end it early.
constexpr std::int64_t kStretchToStop = 256 * 1024;
// How far back the exercise file is looked through for the learner's last
// exercises: years of a busy class's rows, so that only a learner away that
// long misses them, while a file of junk cannot hold the page up.
constexpr std::int64_t kExerciseSearchBytes = std::int64_t{64} << 20;
// Places in the part of the key file not read where a block is looked at:
// a row there inside the window means the file is not in time order.
constexpr int kOrderProbes = 16;

bool has_columns(const std::vector<std::string>& fields, std::size_t columns) {
  return fields.size() == columns || fields.size() == columns + 1;
}

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Fd open_for_reading(const std::filesystem::path& file) {
  return Fd(platform::open_own_file(file, O_RDONLY));
}

// The line without its CR; a line longer than kMaxLine as an empty one
// (which is skipped as malformed).
std::string_view trimmed(std::string_view line, bool too_long) {
  if (too_long || line.size() > kMaxLine) return {};
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Lines from the start of a file forwards, without their CR; a line too
// long to be a row as an empty one.
class LinesForwards {
 public:
  explicit LinesForwards(int fd) : lines_(fd, kMaxLine) {}
  bool next(std::string_view& line) {
    bool too_long = false;
    if (!lines_.next(line, too_long)) return false;
    line = trimmed(line, too_long);
    return true;
  }

 private:
  ForwardLines lines_;
};

// Lines from the end of a file backwards, the last one first. A line too
// long to be a row comes as empty pieces, one for each kMaxLine bytes or
// so, so that the reader can tell how far it has gone.
class LinesBackwards {
 public:
  LinesBackwards(int fd, std::int64_t end) : fd_(fd), start_(end) {}
  bool previous(std::string_view& line) {
    for (;;) {
      const char* base = buffer_.data();
      const void* nl = end_ > 0 ? ::memrchr(base, '\n', end_) : nullptr;
      if (nl || start_ == 0) {
        if (!nl && done_) return false;
        const std::size_t from =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) + 1 : 0;
        line = trimmed({base + from, end_ - from}, too_long_);
        too_long_ = false;
        if (nl) {
          end_ = from - 1;
        } else {
          end_ = 0;
          done_ = true;
        }
        return true;
      }
      // The line goes on before what is held: read the block before it.
      if (end_ > kMaxLine) {
        too_long_ = true;
        end_ = 0;
        line = {};
        return true;
      }
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(start_, kBlock));
      std::string block(n, '\0');
      if (::pread(fd_, block.data(), n, start_ - static_cast<std::int64_t>(n)) !=
          static_cast<ssize_t>(n)) {
        start_ = 0;  // a file cut meanwhile: what is held is all there is
        done_ = false;
        continue;
      }
      start_ -= static_cast<std::int64_t>(n);
      block.append(buffer_, 0, end_);
      buffer_ = std::move(block);
      end_ = buffer_.size();
    }
  }
  // Where the part not given yet ends in the file.
  std::int64_t unread_end() const { return start_ + static_cast<std::int64_t>(end_); }

 private:
  int fd_;
  std::int64_t start_;  // file offset of buffer_[0]
  std::string buffer_;
  std::size_t end_ = 0;  // the lines not given yet end here in buffer_
  bool too_long_ = false;
  bool done_ = false;
};

// RFC 4180 fields of one line; false when the quoting is broken. A quoted
// field that put_field marked as text with an apostrophe loses it.
bool split_fields(std::string_view line, std::vector<std::string>& fields) {
  // The strings of the line before are used again: a file of millions of
  // rows then costs no string made and dropped per field.
  std::size_t n = 0;
  const auto done = [&](bool whole) {
    fields.resize(n);
    return whole;
  };
  std::size_t i = 0;
  for (;;) {
    if (n == kMaxFields) return done(false);
    if (n == fields.size()) fields.emplace_back();
    std::string& field = fields[n++];
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return done(false);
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
      if (i < line.size() && line[i] != ',') return done(false);
      if (field.starts_with('\'') && reads_as_formula(field)) field.erase(0, 1);
    } else {
      // One pass for the comma and a stray quote: most fields are a few
      // characters, shorter than a call to look for either.
      std::size_t end = i;
      for (; end < line.size() && line[end] != ','; ++end)
        if (line[end] == '"') return done(false);
      field.assign(line.data() + i, end - i);
      i = end;
    }
    if (i >= line.size()) return done(true);
    ++i;  // the comma
  }
}

template <typename T>
bool parse_number(std::string_view text, T& out) {
  if (text.empty()) return false;
  // The whole text has to be used up: "12x" and " 12" are refused, and so is a number too large
  // for T.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

// A figure as the files write it, "-12.5": read by hand, since the C++
// runtime's floating-point from_chars would bring in the locale machinery
// and the maths library for one column.
bool parse_number(std::string_view text, double& out) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Without a point `point` is npos, and substr then takes the whole text as the integer part.
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || whole.size() > 15 || fraction.size() > 6 ||
      (point != std::string_view::npos && fraction.empty()))
    return false;
  // The digits of both parts are gathered in one integer and divided once at the end: "-12.5"
  // gives units 125 and scale 10, hence -12.5.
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

template <typename T>
bool parse_within(std::string_view text, T low, T high, T& out) {
  return parse_number(text, out) && out >= low && out <= high;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long days_from_civil(int y, int m, int d) {
  // Years are counted from March, so that the leap day comes last. 1970-01-01 becomes year 1969
  // with era 4, year of era 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 -
  // 719468 is 0.
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<int> parse_clock(std::string_view text) {
  int h = 0, m = 0, s = 0;
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' || !parse_number(text.substr(0, 2), h) ||
      !parse_number(text.substr(3, 2), m) || !parse_number(text.substr(6, 2), s) || h > 23 ||
      m > 59 || s > 60)
    return std::nullopt;
  return h * 3600 + m * 60 + s;
}

std::optional<long> parse_day(std::string_view text) {
  int y = 0, m = 0, d = 0;
  // The length is tested first, as the fixed positions after it rely on ten characters being
  // there.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !parse_number(text.substr(0, 4), y) || !parse_number(text.substr(5, 2), m) ||
      !parse_number(text.substr(8, 2), d) || m < 1 || m > 12 || d < 1 || d > 31)
    return std::nullopt;
  return days_from_civil(y, m, d);
}

// The day a line is dated, read before the rest of it: most lines of a
// shared drive are other learners' or outside the window.
std::optional<long> day_of_line(std::string_view line, std::vector<std::string>& fields) {
  if (line.starts_with('"')) {
    if (!split_fields(line, fields) || fields.empty()) return std::nullopt;
    return parse_day(fields[0]);
  }
  return parse_day(line.substr(0, line.find(',')));
}

// Sums stop at `most` instead of wrapping.
template <typename T>
T saturating_sum(T a, T b, T most = std::numeric_limits<T>::max()) {
  return a > most || b > most - a ? most : a + b;
}

// A count of hits per millisecond up to the pause, made for a key when its
// first timed row comes: the progress page needs a median of thousands of
// rows without keeping them.
constexpr std::size_t kSteps = kMaxKeyMs + 1;

// The strokes of a key the estimate still tells from nothing, and how many
// rows of a key are held before the older ones are let go.
constexpr double kKeptStrokes = 40 * kHalfLifeStrokes;
constexpr std::size_t kCompactRows = 4096;

struct KeySums {
  std::array<KeyProgress, 256> keys{};
  std::vector<std::vector<std::uint32_t>> times = std::vector<std::vector<std::uint32_t>>(256);
  // Each row as read: newest first when the file is read backwards.
  std::array<std::vector<KeyObservation>, 256> rows{};
  // When each row was typed (seconds since day 0): a file put together out
  // of time order is put back in it, since the estimate weighs the newest.
  std::array<std::vector<std::int64_t>, 256> row_times{};
  bool newest_first = false;
  // The days the rows were typed on, each once.
  std::vector<long> days;
  void note_day(long day) {
    // Rows come day by day: most are of the day seen last.
    if (!days.empty() && days.back() == day) return;
    if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
  }

  // A key's rows in time order, oldest first.
  void order(std::size_t key) {
    auto& t = row_times[key];
    if (std::is_sorted(t.begin(), t.end())) return;
    std::vector<std::size_t> by_time(t.size());
    std::iota(by_time.begin(), by_time.end(), std::size_t{0});
    std::stable_sort(by_time.begin(), by_time.end(),
                     [&](std::size_t a, std::size_t b) { return t[a] < t[b]; });
    std::vector<KeyObservation> sorted_rows;
    std::vector<std::int64_t> sorted_times;
    sorted_rows.reserve(by_time.size());
    sorted_times.reserve(by_time.size());
    for (const auto i : by_time) {
      sorted_rows.push_back(rows[key][i]);
      sorted_times.push_back(t[i]);
    }
    rows[key] = std::move(sorted_rows);
    t = std::move(sorted_times);
  }
  // Only the newest rows that reach kKeptStrokes strokes of the key: the
  // estimate weighs a stroke behind those at 2^-40 or less, and a learner
  // who typed a month of exercises (or a record put together out of order,
  // read whole) holds no more than that.
  void keep_newest(std::size_t key) {
    order(key);
    auto& r = rows[key];
    double strokes = 0;
    std::size_t first = r.size();
    while (first > 0 && strokes < kKeptStrokes) {
      --first;
      strokes += static_cast<double>(r[first].hits) + r[first].misses;
    }
    r.erase(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(first));
    row_times[key].erase(row_times[key].begin(),
                         row_times[key].begin() + static_cast<std::ptrdiff_t>(first));
  }

  void add(char ch, std::uint32_t hits, std::uint32_t misses, std::optional<std::uint32_t> median,
           std::int64_t when) {
    const auto key = static_cast<unsigned char>(content::key_of(ch));
    if (key < 0x20 || key == 0x7F) return;  // no key of an exercise, and no cell shows it
    rows[key].push_back({hits, misses, median});
    row_times[key].push_back(when);
    if (rows[key].size() >= kCompactRows) keep_newest(key);
    auto& k = keys[key];
    k.hits = saturating_sum<std::uint64_t>(k.hits, hits, kMaxKeySum);
    k.misses = saturating_sum<std::uint64_t>(k.misses, misses, kMaxKeySum);
    // A row's median stands for each of its hits.
    if (!median || hits == 0) return;
    if (times[key].empty()) times[key].resize(kSteps);
    auto& step = times[key][std::min<std::size_t>(*median, kSteps - 1)];
    step = saturating_sum(step, hits);
  }
};

// One of the learner's exercise rows as the page needs it.
struct ExerciseRow {
  ExerciseFigures figures;
  long day = 0;
  std::string program;
  int exercise = 0;
  std::int64_t when = 0;  // seconds since day 0
};

platform::Date civil_from_days(long z) {
  // The inverse of days_from_civil (the same proleptic Gregorian calendar).
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {d, m, static_cast<int>(yoe + era * 400 + (m <= 2))};
}

struct Accumulator {
  KeySums sums;
  std::vector<ExercisePoint> recent;  // oldest first
  std::vector<long> days;

  void add_exercise(const ExerciseRow& row) {
    const auto& f = row.figures;
    ExercisePoint p;
    p.gross_speed = f.gross_speed;
    p.error_percent = f.strokes >= 1 ? f.errors * 100.0 / f.strokes : 0.0;
    p.date = civil_from_days(row.day);
    p.program = row.program;
    p.exercise = row.exercise;
    recent.push_back(std::move(p));
    days.push_back(row.day);
    if (recent.size() > static_cast<std::size_t>(kRecentExercises)) recent.erase(recent.begin());
  }
  // The file's key rows, oldest first, before this session's come after them.
  void order_key_rows() {
    if (sums.newest_first) {
      for (auto& r : sums.rows) std::reverse(r.begin(), r.end());
      for (auto& t : sums.row_times) std::reverse(t.begin(), t.end());
      sums.newest_first = false;
    }
    for (std::size_t key = 0; key < 256; ++key) sums.order(key);
  }
  Progress finish() {
    Progress progress;
    progress.keys = sums.keys;
    order_key_rows();
    progress.key_rows = std::move(sums.rows);
    progress.practice_days = std::move(days);
    progress.practice_days.insert(progress.practice_days.end(), sums.days.begin(), sums.days.end());
    for (std::size_t key = 0; key < 256; ++key) {
      std::uint64_t total = 0;
      for (auto n : sums.times[key]) total += n;
      if (total == 0) continue;
      std::uint64_t seen = 0;
      for (std::size_t step = 0; step < sums.times[key].size(); ++step) {
        seen += sums.times[key][step];
        if (2 * seen >= total) {
          progress.keys[key].median_ms = static_cast<std::uint32_t>(step);
          break;
        }
      }
    }
    progress.recent = std::move(recent);
    return progress;
  }
};

// The learner's rows. Most rows of a shared drive are other learners':
// the name is looked at before the line is split.
struct RowFilter {
  const ProgressQuery& query;
  long first_day;  // of the key history's window
  long last_day;
  // The name as rows are matched by (blanks around it and capitals aside),
  // and as the files would spell that. Most names are plain ASCII: those
  // are compared in place; any other is read into code page 852 first.
  std::string key = learner_match_key(query.learner);
  std::string utf8_key = cp852::to_utf8(key);
  bool is_learner(std::string_view utf8) const {
    while (!utf8.empty() && (utf8.front() == ' ' || utf8.front() == '\t')) utf8.remove_prefix(1);
    while (!utf8.empty() && (utf8.back() == ' ' || utf8.back() == '\t')) utf8.remove_suffix(1);
    if (utf8 == utf8_key) return true;
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (ascii) {
      return utf8.size() == utf8_key.size() &&
             std::equal(utf8.begin(), utf8.end(), utf8_key.begin(),
                        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
    }
    return learner_match_key(cp852::from_utf8(utf8)) == key;
  }
  // False only when the line is surely another learner's: its name field
  // read in place, unless a quote comes before it.
  bool maybe_mine(std::string_view line) const {
    std::size_t from = 0;
    for (int comma = 0; comma < 3; ++comma) {
      from = line.find(',', from);
      if (from == std::string_view::npos) return false;
      ++from;
    }
    const auto to = line.find(',', from);
    const std::string_view before = line.substr(0, to);
    if (before.find('"') != std::string_view::npos) return true;
    return is_learner(before.substr(from));
  }
  bool mine(const std::vector<std::string>& f) const { return parse_day(f[0]) && is_learner(f[3]); }
};

std::optional<ExerciseFigures> exercise_figures(const std::vector<std::string>& fields);
struct KeyFigures {
  char ch;
  std::uint32_t hits, misses;
  std::optional<std::uint32_t> median;
};
std::optional<KeyFigures> key_figures(const std::vector<std::string>& fields);

// The figures of one of the learner's exercise rows; none for a malformed
// row or another learner's.
std::optional<ExerciseRow> exercise_of(std::string_view line, const RowFilter& filter,
                                       std::vector<std::string>& fields) {
  if (!filter.maybe_mine(line) || !split_fields(line, fields) ||
      !has_columns(fields, kExerciseColumns) || !filter.mine(fields))
    return std::nullopt;
  ExerciseRow row;
  auto fig = exercise_figures(fields);
  if (!fig || !parse_within(fields[4], 0, 999, row.exercise)) return std::nullopt;
  row.figures = *fig;
  row.day = *parse_day(fields[0]);
  row.when = row.day * kSecondsPerDay + parse_clock(fields[1]).value_or(0);
  row.program = fields[2].substr(0, 8);
  return row;
}

// The figures of an exercise row's fields; none when one is past its bound.
std::optional<ExerciseFigures> exercise_figures(const std::vector<std::string>& fields) {
  ExerciseFigures fig;
  double net = 0;
  if (!parse_within(fields[5], 1, 7, fig.work_mode) ||
      !parse_within(fields[6], 0, kMaxExerciseStrokes, fig.strokes) ||
      !parse_within(fields[7], 0, fig.strokes, fig.errors) ||
      !parse_within(fields[8], 0.0, kMaxExerciseSeconds, fig.seconds) ||
      !parse_within(fields[9], 0.0, kMaxStrokesPerMinute, fig.gross_speed) ||
      !parse_within(fields[10], -kNetErrorPenalty * kMaxStrokesPerMinute, kMaxStrokesPerMinute,
                    net))
    return std::nullopt;
  return fig;
}

// Adds one of the learner's key rows dated within the window; false when
// the line is none.
bool add_key_row(std::string_view line, const RowFilter& filter, std::vector<std::string>& fields,
                 KeySums& sums) {
  if (!filter.maybe_mine(line) || !split_fields(line, fields) ||
      !has_columns(fields, kKeyColumns) || !filter.mine(fields))
    return false;
  const long day = *parse_day(fields[0]);
  if (day < filter.first_day || day > filter.last_day) return false;
  const auto key = key_figures(fields);
  if (!key) return false;
  sums.add(key->ch, key->hits, key->misses, key->median,
           day * kSecondsPerDay + parse_clock(fields[1]).value_or(0));
  sums.note_day(day);
  return true;
}

// The figures of a key row's fields; none when one is past its bound.
std::optional<KeyFigures> key_figures(const std::vector<std::string>& fields) {
  const std::string ch = cp852::from_utf8(fields[5], '\0');
  const auto code = ch.size() == 1 ? static_cast<unsigned char>(ch[0]) : 0u;
  std::uint32_t hits = 0, misses = 0, ms = 0;
  // A control character is no key of an exercise, and no cell can show it.
  if (code < 0x20 || code == 0x7F || !parse_within(fields[6], 0u, kMaxKeyStrokes, hits) ||
      !parse_within(fields[7], 0u, kMaxKeyStrokes, misses))
    return std::nullopt;
  std::optional<std::uint32_t> median;
  if (!fields[8].empty()) {
    if (!parse_within(fields[8], 0u, kMaxKeyMs, ms)) return std::nullopt;
    median = ms;
  }
  return KeyFigures{ch[0], hits, misses, median};
}

// Whether the first block of the file, up to `end`, holds a row of the
// learner dated after `day`.
bool later_row_near_start(int fd, std::int64_t end, const RowFilter& filter, long day) {
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, end));
  std::string block(n, '\0');
  const ssize_t got = ::pread(fd, block.data(), n, 0);
  if (got <= 0) return false;
  block.resize(static_cast<std::size_t>(got));
  std::vector<std::string> fields;
  std::string_view rest = block;
  for (auto nl = rest.find('\n'); nl != std::string_view::npos; nl = rest.find('\n')) {
    const auto row = exercise_of(trimmed(rest.substr(0, nl), false), filter, fields);
    if (row && row->day <= filter.last_day && row->day > day) return true;
    rest.remove_prefix(nl + 1);
  }
  return false;
}

// The learner's newest kRecentExercises rows of a whole file out of time
// order, oldest first; rows of one moment keep the file's order.
void read_newest_exercises(int fd, const RowFilter& filter, std::vector<ExerciseRow>& out) {
  out.clear();
  if (::lseek(fd, 0, SEEK_SET) != 0) return;
  const auto keep = static_cast<std::size_t>(kRecentExercises);
  const auto trim = [&] {
    std::stable_sort(out.begin(), out.end(),
                     [](const ExerciseRow& a, const ExerciseRow& b) { return a.when < b.when; });
    if (out.size() > keep) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(keep));
  };
  LinesForwards lines(fd);
  std::vector<std::string> fields;
  std::string_view line;
  std::int64_t before = 0;  // of the last row not dated after today
  while (lines.next(line))
    if (auto row = exercise_of(line, filter, fields)) {
      // A clock ahead: the row stays after the one the file has before it.
      if (row->day > filter.last_day)
        row->when = before;
      else
        before = row->when;
      out.push_back(std::move(*row));
      if (out.size() >= 4 * keep) trim();
    }
  trim();
}

void read_exercises(const std::filesystem::path& file, const RowFilter& filter, Accumulator& acc) {
  const Fd f = open_for_reading(file);
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return;
  LinesBackwards lines(f.fd, st.st_size);
  std::vector<ExerciseRow> newest_first;
  std::vector<std::string> fields;
  std::string_view line;
  // A row dated after today is a clock ahead, not a row out of order: it
  // keeps its place in the file. Order is judged by the day: the machines
  // of a class that share one drive A disagree on the time by seconds or
  // minutes, and a whole read on every F11 must not come of that.
  bool in_order = true;
  std::optional<long> oldest_day;
  while (newest_first.size() < static_cast<std::size_t>(kRecentExercises) &&
         st.st_size - lines.unread_end() < kExerciseSearchBytes && lines.previous(line))
    if (auto row = exercise_of(line, filter, fields)) {
      if (row->day <= filter.last_day) {
        if (oldest_day && row->day > *oldest_day) in_order = false;
        oldest_day = row->day;
      }
      newest_first.push_back(std::move(*row));
    }
  // Rows left unread at the start that are of a later day than those read:
  // the file was sorted newest first, or an older one was appended to it.
  if (in_order && oldest_day && lines.unread_end() > 0)
    in_order = !later_row_near_start(f.fd, lines.unread_end(), filter, *oldest_day);
  if (!in_order) {
    read_newest_exercises(f.fd, filter, newest_first);
    // Now oldest first.
    for (const auto& row : newest_first) acc.add_exercise(row);
    return;
  }
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) acc.add_exercise(*it);
}

// Whether a block of the file at `offset` holds a whole line dated within
// the window.
bool window_row_near(int fd, std::int64_t offset, std::int64_t end, const RowFilter& filter) {
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, end - offset));
  std::string block(n, '\0');
  const ssize_t got = ::pread(fd, block.data(), n, offset);
  if (got <= 0) return false;
  block.resize(static_cast<std::size_t>(got));
  std::vector<std::string> fields;
  std::string_view rest = block;
  // The first line may be cut at its start; the last one at its end.
  if (offset > 0) rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));
  for (auto nl = rest.find('\n'); nl != std::string_view::npos; nl = rest.find('\n')) {
    const auto day = day_of_line(trimmed(rest.substr(0, nl), false), fields);
    if (day && *day >= filter.first_day && *day <= filter.last_day) return true;
    rest.remove_prefix(nl + 1);
  }
  return false;
}

// Reads the key rows from the end back to the window's start; none when
// the part left unread shows rows inside the window after all.
std::optional<KeySums> read_keys_backwards(int fd, std::int64_t size, const RowFilter& filter) {
  KeySums sums;
  sums.newest_first = true;
  LinesBackwards lines(fd, size);
  std::vector<std::string> fields;
  std::string_view line;
  std::int64_t recent_at = size;  // where the last row from the window on was
  while (lines.previous(line)) {
    const auto day = day_of_line(line, fields);
    if (day && *day >= filter.first_day) {
      recent_at = lines.unread_end();
      add_key_row(line, filter, fields, sums);
      continue;
    }
    const std::int64_t unread = lines.unread_end();
    if (recent_at - unread < kStretchToStop) continue;
    for (int probe = 0; probe < kOrderProbes; ++probe)
      if (window_row_near(fd, unread * probe / kOrderProbes, unread, filter)) return std::nullopt;
    return sums;
  }
  return sums;
}

void read_keys(const std::filesystem::path& file, const RowFilter& filter, Accumulator& acc) {
  const Fd f = open_for_reading(file);
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return;
  if (auto sums = read_keys_backwards(f.fd, st.st_size, filter)) {
    acc.sums = std::move(*sums);
    return;
  }
  // Out of time order: every row counts, wherever it stands.
  if (::lseek(f.fd, 0, SEEK_SET) != 0) return;
  LinesForwards lines(f.fd);
  std::vector<std::string> fields;
  std::string_view line;
  while (lines.next(line)) add_key_row(line, filter, fields, acc.sums);
}

}  // namespace

double net_speed(int strokes, int errors, double seconds) {
  // Without time there is no speed. The result can be negative when the penalty outweighs the
  // strokes, and it is not clamped as the session totals are.
  if (seconds <= 0) return 0.0;
  return (strokes - kNetErrorPenalty * errors) * 60.0 / seconds;
}

std::vector<CharFigures> char_figures(const KeyTally& tally) {
  std::vector<CharFigures> out;
  // The counter is an int because a char could not pass its largest value and end the loop.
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
  row += ',';
  put_field(row, stamp.account);
  row += "\r\n";
  return row;
}

std::string char_row(const HistoryStamp& stamp, const CharFigures& f) {
  std::string row = stamp_fields(stamp);
  row += ',';
  put_field(row, cp852::to_utf8(std::string_view(&f.ch, 1)));
  row += ',' + std::to_string(f.hits) + ',' + std::to_string(f.misses) + ',';
  if (f.median_ms) row += std::to_string(*f.median_ms);
  row += ',';
  put_field(row, stamp.account);
  row += "\r\n";
  return row;
}

bool history_enabled(const char* drux_history) {
  // An unset variable leaves the history on, and only the exact text "0" turns it off; an empty
  // value or "00" does not.
  return drux_history == nullptr || std::string_view(drux_history) != "0";
}

std::optional<HistoryPaths> history_paths(const platform::DriveMap& drives) {
  auto exercises = drives.resolve(kExerciseHistoryName);
  auto chars = drives.resolve(kKeyHistoryName);
  // Either both paths are given or neither, so callers need not deal with half a history.
  if (!exercises || !chars) return std::nullopt;
  return HistoryPaths{*exercises, *chars};
}

bool append_rows(const std::filesystem::path& file, std::string_view header,
                 std::span<const std::string> rows,
                 std::span<const std::filesystem::path> strangers, platform::WriteCall write_call) {
  const int fd = platform::open_own_file(file, O_RDWR | O_APPEND | O_CREAT, strangers);
  if (fd < 0) return false;
  bool ok = platform::append_lines(fd, header, rows, write_call);
  // A failed close can be the first news of a write that did not land.
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool append_row(const std::filesystem::path& file, std::string_view header, std::string_view row) {
  const std::string rows[] = {std::string(row)};
  return append_rows(file, header, rows);
}

bool write_history(const platform::DriveMap& drives, const HistoryStamp& stamp,
                   const ExerciseFigures& figures, const std::vector<CharFigures>& chars,
                   std::span<const std::filesystem::path> strangers,
                   platform::WriteCall write_call) {
  const auto paths = history_paths(drives);
  if (!paths) return false;
  std::vector<std::filesystem::path> others(strangers.begin(), strangers.end());
  for (const auto& kept : drives.kept_files)
    if (auto other = drives.resolve(kept);
        other && other != paths->exercises && other != paths->chars)
      others.push_back(std::move(*other));
  drives.prepare_to_write(paths->exercises);
  const std::string exercise[] = {exercise_row(stamp, figures)};
  bool ok = append_rows(paths->exercises, kExerciseHistoryHeader, exercise, others, write_call);
  std::vector<std::string> rows;
  for (const auto& c : chars) rows.push_back(char_row(stamp, c));
  if (!rows.empty())
    ok = append_rows(paths->chars, kKeyHistoryHeader, rows, others, write_call) && ok;
  return ok;
}

long day_number(const platform::Date& date) {
  return days_from_civil(date.year, date.month, date.day);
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
    read_keys(paths->chars, filter, acc);
  }
  acc.order_key_rows();
  const long today = day_number(query.today);
  for (const auto& s : session) {
    if (s.written && query.logged_in) continue;
    acc.add_exercise({s.figures, day_number(s.date), std::string(query.program), s.exercise});
    for (const auto& c : s.chars)
      acc.sums.add(c.ch, c.hits, c.misses, c.median_ms, day_number(s.date) * kSecondsPerDay);
  }
  Progress progress = acc.finish();
  progress.today = today;
  return progress;
}

std::vector<content::KeyScore> key_scores(const Progress& progress) {
  std::vector<content::KeyScore> scores;
  for (int code = 0; code < 256; ++code) {
    const auto& k = progress.keys[static_cast<std::size_t>(code)];
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    if (k.hits + k.misses > 0)
      scores.push_back({static_cast<char>(code), static_cast<std::uint32_t>(std::min(k.hits, most)),
                        static_cast<std::uint32_t>(std::min(k.misses, most))});
  }
  return scores;
}

double miss_percent(const KeyProgress& key) {
  const auto strokes = key.hits + key.misses;
  // A key without strokes gives 0 instead of a division by zero; 3 misses with 9 hits give 3 * 100
  // / 12 = 25.
  return strokes == 0 ? 0.0 : key.misses * 100.0 / strokes;
}

platform::Date date_of_day(long day) {
  return civil_from_days(day);
}

namespace {

bool split_row(std::string_view line, std::size_t columns, std::vector<std::string>& fields) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.size() <= kMaxLine && split_fields(line, fields) && has_columns(fields, columns);
}

}  // namespace

std::optional<ExerciseRecord> parse_exercise_row(std::string_view line,
                                                 std::vector<std::string>& fields) {
  if (!split_row(line, kExerciseColumns, fields)) return std::nullopt;
  const auto day = parse_day(fields[0]);
  const auto clock = parse_clock(fields[1]);
  const auto figures = exercise_figures(fields);
  ExerciseRecord r;
  if (!day || !clock || !figures || !parse_within(fields[4], 0, 999, r.exercise))
    return std::nullopt;
  r.day = *day;
  r.second_of_day = *clock;
  r.work_mode = figures->work_mode;
  r.strokes = figures->strokes;
  r.errors = figures->errors;
  r.seconds = figures->seconds;
  r.gross_speed = figures->gross_speed;
  r.program = std::move(fields[2]);
  r.learner = std::move(fields[3]);
  if (fields.size() > kExerciseColumns) r.account = std::move(fields[kExerciseColumns]);
  return r;
}

std::optional<KeyRecord> parse_key_row(std::string_view line, std::vector<std::string>& fields) {
  if (!split_row(line, kKeyColumns, fields)) return std::nullopt;
  const auto day = parse_day(fields[0]);
  const auto key = key_figures(fields);
  if (!day || !key) return std::nullopt;
  KeyRecord r;
  r.day = *day;
  r.second_of_day = parse_clock(fields[1]).value_or(0);
  r.ch = key->ch;
  r.hits = key->hits;
  r.misses = key->misses;
  r.median_ms = key->median;
  r.learner = std::move(fields[3]);
  if (fields.size() > kKeyColumns) r.account = std::move(fields[kKeyColumns]);
  return r;
}

bool is_history_header(std::string_view line) {
  return line.starts_with("datum,ura,");
}

void put_csv_field(std::string& row, std::string_view utf8) {
  put_field(row, utf8);
}

}  // namespace drux::stats
