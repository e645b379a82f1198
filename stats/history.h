// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's record across sessions: two UTF-8 CSV files on drive A that
// all four programs append to, one row per completed exercise and one per
// character it expected, and the summary the progress page reads back.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/practice_text.h"
#include "platform/backend.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "stats/key_estimate.h"
#include "stats/key_tally.h"
#include "stats/session_stats.h"

namespace drux::stats {

inline constexpr std::string_view kExerciseHistoryName = "A:\\DRUXZGOD.CSV";
inline constexpr std::string_view kKeyHistoryName = "A:\\DRUXTIPK.CSV";
inline constexpr std::string_view kExerciseHistoryHeader =
    "datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,datoteka,racun\r\n";
inline constexpr std::string_view kKeyHistoryHeader =
    "datum,ura,program,ucenec,vaja,znak,zadetki,napake,ms,racun\r\n";
inline constexpr int kNetErrorPenalty = 25;

// What a row may hold and still be an exercise a person typed; a row past
// any of these is malformed and skipped, so that a file made by hand cannot
// put figures on the progress page that its drawing cannot hold.
// Strokes and errors of one exercise: the counters stop there.
inline constexpr int kMaxExerciseStrokes = kCounterMax;
// An exercise left open over a long weekend and then finished.
inline constexpr double kMaxExerciseSeconds = 7 * 24 * 3600.0;
// Strokes a minute: no hand reaches 1 000; a machine typing into the
// terminal, as the end-to-end tests do, reaches a few hundred thousand when
// a whole exercise lands within two ticks.
inline constexpr double kMaxStrokesPerMinute = 1'000'000;
// Hits or misses of one key in one exercise: every stroke, and every column
// of a line judged whole.
inline constexpr std::uint32_t kMaxKeyStrokes =
    static_cast<std::uint32_t>(kCounterMax) * static_cast<std::uint32_t>(kJudgedColumns);
// A key's median time: a longer gap is a pause and is not timed.
inline constexpr std::uint32_t kMaxKeyMs = kPauseMs;

// The columns both files begin with.
struct HistoryStamp {
  platform::Date date;
  platform::TimeOfDay time;
  std::string_view program;  // DRUX, DRUX2, MOLVKOR or MOLVA
  std::string learner;       // code page 852, as logged in
  int exercise = 0;          // the number shown to the learner
  // The system account that ran the program (platform::account_name): the
  // last column of both files, so that rows written before it stay valid.
  std::string account;
};

// A completed exercise as its row on the statistics page shows it.
struct ExerciseFigures {
  int work_mode = 1;
  int strokes = 0;
  int errors = 0;
  double seconds = 0;
  double gross_speed = 0;
  std::string file_name;  // code page 852; empty for the built-in courses
};

// One character the exercise expected.
struct CharFigures {
  char ch = ' ';  // code page 852
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
  std::optional<std::uint32_t> median_ms;
};

// Strokes per minute with 25 strokes off per error; 0 without time.
double net_speed(int strokes, int errors, double seconds);

// The characters the tally saw, in code order.
std::vector<CharFigures> char_figures(const KeyTally& tally);

// Rows of the two files, each ending in CR LF. A text field that a
// spreadsheet would take for a formula (one that begins with =, +, -, @,
// TAB or CR, after any apostrophes) is quoted with an apostrophe before it,
// which the reader below takes off again.
std::string exercise_row(const HistoryStamp& stamp, const ExerciseFigures& figures);
std::string char_row(const HistoryStamp& stamp, const CharFigures& figures);

// DRUX_HISTORY=0 keeps no record; any other value, or none, keeps it.
bool history_enabled(const char* drux_history);

struct HistoryPaths {
  std::filesystem::path exercises;  // DRUXZGOD.CSV
  std::filesystem::path chars;      // DRUXTIPK.CSV
};

// Where drive A keeps the two files; none when drive A is not mapped.
std::optional<HistoryPaths> history_paths(const platform::DriveMap& drives);

// Appends `rows` to the file, as platform::append_lines does, once the file
// is opened as platform::open_own_file does. False when the file cannot be
// opened, is refused, or a row was not written.
bool append_rows(const std::filesystem::path& file, std::string_view header,
                 std::span<const std::string> rows,
                 std::span<const std::filesystem::path> strangers = {},
                 platform::WriteCall write_call = nullptr);
bool append_row(const std::filesystem::path& file, std::string_view header, std::string_view row);

// Both files' rows of a completed exercise. Neither file may be the same as
// a statistics file of drive A (drives.kept_files) or one of `strangers`
// (the product file, the exercise file). False when any row failed; the
// rows that could be written stay written.
bool write_history(const platform::DriveMap& drives, const HistoryStamp& stamp,
                   const ExerciseFigures& figures, const std::vector<CharFigures>& chars,
                   std::span<const std::filesystem::path> strangers = {},
                   platform::WriteCall write_call = nullptr);

// --- Reading the record back ---------------------------------------------

inline constexpr int kRecentExercises = 40;
inline constexpr int kKeyHistoryDays = 30;

// A completed exercise of this session, for the parts of the record the
// files may lack: `written` tells that write_history took it.
struct SessionExercise {
  ExerciseFigures figures;
  platform::Date date;
  int exercise = 0;  // as numbered to the learner
  std::vector<CharFigures> chars;
  bool written = false;
};

struct ExercisePoint {
  double gross_speed = 0;
  double error_percent = 0;
  platform::Date date;
  std::string program;  // DRUX, DRUX2, MOLVKOR or MOLVA
  int exercise = 0;     // as numbered to the learner
};

// Per physical key (letters folded to lower case, see content::key_of).
// A key's hits or misses stop here: a rate's arithmetic (their sum, a
// hundred times either) still fits in 64 bits.
inline constexpr std::uint64_t kMaxKeySum = std::uint64_t{1} << 56;

struct KeyProgress {
  // A row holds at most kMaxKeyStrokes; the sums stop at kMaxKeySum.
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  // The median of its rows' medians, each row weighing as many as its hits.
  std::optional<std::uint32_t> median_ms;
};

struct Progress {
  std::array<KeyProgress, 256> keys{};  // the last 30 days and this session
  // The same rows one by one, oldest first, for the coach's estimate.
  std::array<std::vector<KeyObservation>, 256> key_rows{};
  std::vector<ExercisePoint> recent;  // oldest first, at most 40
  // The days (since 1970-01-01) the learner typed on, as far as the rows
  // read tell: those of the recent exercises and of the key rows' window.
  std::vector<long> practice_days;
  long today = 0;
  bool any_key_record() const;
};

// Days since 1970-01-01 of a date.
long day_number(const platform::Date& date);

struct ProgressQuery {
  // Code page 852; rows match with blanks around and capitals aside (see
  // stats/learner_name.h).
  std::string learner;
  // A skipped login names nobody: the files' rows of other anonymous
  // learners are not theirs, so only this session counts.
  bool logged_in = true;
  platform::Date today;
  std::string_view program;  // this session's, for its exercises not written
};

// Both files (either may be missing; a malformed row is skipped), and this
// session's exercises that were not written. The rows are appended in time
// order, so each file is read from its end backwards only as far as the
// page needs: the learner's last kRecentExercises exercise rows (looked for
// in the last 64 MiB, years of a class's exercises), and the key rows back
// to the start of the kKeyHistoryDays window. When the part
// not read shows rows inside the window (the file was put together out of
// time order), the key file is read whole instead; exercise rows out of
// time order (sorted newest first, an older file appended) make the
// exercise file read whole. Either way the rows are then taken by date.
Progress read_progress(const std::optional<HistoryPaths>& paths, const ProgressQuery& query,
                       const std::vector<SessionExercise>& session);

// The per-key figures the weak-key choice ranks.
std::vector<content::KeyScore> key_scores(const Progress& progress);

// Miss rate in percent; 0 without strokes.
double miss_percent(const KeyProgress& key);

// --- Rows one at a time, for readers of a whole class ----------------------

// The date of a day_number.
platform::Date date_of_day(long day);

// A row of DRUXZGOD.CSV as read back, with or without the account column.
struct ExerciseRecord {
  long day = 0;
  int second_of_day = 0;
  std::string program;
  std::string learner;  // UTF-8, as the file spells it
  int exercise = 0;
  int work_mode = 0;
  int strokes = 0;
  int errors = 0;
  double seconds = 0;
  double gross_speed = 0;
  std::string account;  // empty in rows written before the column
};

// A row of DRUXTIPK.CSV as read back.
struct KeyRecord {
  long day = 0;
  int second_of_day = 0;  // 0 when the time does not read
  std::string learner;  // UTF-8, as the file spells it
  char ch = ' ';        // code page 852
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
  std::optional<std::uint32_t> median_ms;
  std::string account;
};

// A line (without its line end) as the progress page reads it: nothing for
// a malformed row. The caller tells the header apart (is_history_header).
// `fields` is scratch space the caller keeps, so that a long file costs no
// allocation per row.
std::optional<ExerciseRecord> parse_exercise_row(std::string_view line,
                                                 std::vector<std::string>& fields);
std::optional<KeyRecord> parse_key_row(std::string_view line, std::vector<std::string>& fields);
bool is_history_header(std::string_view line);

// Appends a UTF-8 text field to a CSV row as the record writes its fields.
void put_csv_field(std::string& row, std::string_view utf8);

}  // namespace drux::stats
