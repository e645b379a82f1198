// SPDX-License-Identifier: GPL-3.0-or-later
// What F11 costs against the size of the learner's record: drive A of a
// class of 20 learners that all write to the same two files, at the rate
// of a school year of 3 million rows (15 000 rows a school day, in time
// order), filled to each size asked for; then the progress page is opened
// again and again, as session::show_progress opens it, for one of the class
// and for a newcomer with no rows at all.
//
//   drux_history_bench [--rows N,N,...] [--runs N] [--dir FOLDER] [--markdown]
//
// The files stay in FOLDER (default: a fresh folder under $TMPDIR) until
// the end, and are read from the page cache: each size is read once before
// it is timed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "programs/profiles.h"
#include "session/engine.h"
#include "session/learner_record.h"
#include "stats/history.h"

namespace drux::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kLearners = 20;
constexpr int kKeysPerExercise = 30;
constexpr long kRowsPerDay = 15000;
constexpr platform::Date kToday{15, 5, 2027};
const char* const kKeys = "asdfjklčeirutzghopwqmnbvcxy,.-";

std::string learner(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Ucenec%02d", i + 1);
  return name;
}

// The date `days` before kToday.
platform::Date days_before(long days) {
  std::tm t{};
  t.tm_year = kToday.year - 1900;
  t.tm_mon = kToday.month - 1;
  t.tm_mday = kToday.day - static_cast<int>(days);
  t.tm_hour = 12;
  std::mktime(&t);
  return {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900};
}

// About `rows` rows over both files, the newest on kToday, each exercise
// one row in DRUXZGOD.CSV and kKeysPerExercise in DRUXTIPK.CSV.
void fill_drive(const fs::path& drive, long rows) {
  fs::create_directories(drive);
  std::FILE* exercises = std::fopen((drive / "DRUXZGOD.CSV").c_str(), "wb");
  std::FILE* keys = std::fopen((drive / "DRUXTIPK.CSV").c_str(), "wb");
  if (!exercises || !keys) std::exit(2);
  std::setvbuf(exercises, nullptr, _IOFBF, 1 << 20);
  std::setvbuf(keys, nullptr, _IOFBF, 1 << 20);
  std::fputs(std::string(stats::kExerciseHistoryHeader).c_str(), exercises);
  std::fputs(std::string(stats::kKeyHistoryHeader).c_str(), keys);
  const long count = rows / (1 + kKeysPerExercise);
  for (long n = count - 1; n >= 0; --n) {  // n: exercises still to come
    const long day = n * (1 + kKeysPerExercise) / kRowsPerDay;
    const long second = 8 * 3600 + (kRowsPerDay - 1 - n * (1 + kKeysPerExercise) % kRowsPerDay) *
                                       (8 * 3600) / kRowsPerDay;
    const stats::HistoryStamp stamp{
        days_before(day),
        {static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
         static_cast<int>(second % 60), 0},
        "DRUX",
        learner(static_cast<int>(n % kLearners)),
        static_cast<int>(n % 200 + 1),
        {}};
    const int errors = static_cast<int>(n % 7);
    std::fputs(stats::exercise_row(stamp, {1, 220, errors, 60.0 + static_cast<double>(n % 30),
                                           200.0 + static_cast<double>(n % 50), ""})
                   .c_str(),
               exercises);
    for (int k = 0; k < kKeysPerExercise; ++k) {
      const stats::CharFigures c{kKeys[k], static_cast<std::uint32_t>(5 + (n + k) % 9),
                                 static_cast<std::uint32_t>((n * k) % 3 == 0),
                                 static_cast<std::uint32_t>(120 + (n + 3 * k) % 200)};
      std::fputs(stats::char_row(stamp, c).c_str(), keys);
    }
  }
  if (std::fclose(exercises) != 0 || std::fclose(keys) != 0) std::exit(2);
}

struct Timing {
  double median_ms, max_ms;
};

// F11 as the session opens it, `runs` times, ESC closing the page.
Timing time_page(const fs::path& drive, const std::string& who, int runs) {
  platform::HeadlessBackend backend;
  backend.set_today(kToday);
  console::Console con(backend);
  const auto& profile = programs::drux_profile();
  session::Engine e(con, profile);
  e.drives.roots['A'] = drive;
  e.history_on = true;
  e.user_name = who;
  e.logged_in = true;
  std::vector<double> ms;
  for (int i = 0; i <= runs; ++i) {
    backend.push_key(keys::kEsc);
    const auto start = std::chrono::steady_clock::now();
    session::show_progress(e);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (i > 0) ms.push_back(took.count());  // the first one warms the cache
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

long peak_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace
}  // namespace drux::bench

int main(int argc, char** argv) {
  using namespace drux::bench;
  std::vector<long> sizes = {0, 100000, 1000000, 10000000};
  int runs = 20;
  bool markdown = false;
  fs::path dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rows" && i + 1 < argc) {
      sizes.clear();
      for (std::string list = argv[++i]; !list.empty();) {
        const auto comma = list.find(',');
        sizes.push_back(std::stol(list.substr(0, comma)));
        list = comma == std::string::npos ? "" : list.substr(comma + 1);
      }
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (arg == "--markdown") {
      markdown = true;
    } else {
      std::fprintf(stderr, "usage: %s [--rows N,N,...] [--runs N] [--dir FOLDER] [--markdown]\n",
                   argv[0]);
      return 2;
    }
  }
  const bool own_dir = dir.empty();
  if (own_dir) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/drux-history-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return 2;
    dir = pattern;
  }
  if (markdown) {
    std::printf(
        "| Rows on drive A | File sizes | F11, one of the class (median / max) | "
        "F11, a newcomer (median / max) | Peak memory |\n|---|---|---|---|---|\n");
  }
  for (long rows : sizes) {
    const fs::path drive = dir / ("A-" + std::to_string(rows));
    // Filled by a child, so that its buffers are not in the figures.
    if (const pid_t child = fork(); child == 0) {
      fill_drive(drive, rows);
      _exit(0);
    } else {
      int status = 0;
      if (child < 0 || waitpid(child, &status, 0) != child || status != 0) return 2;
    }
    const auto bytes =
        fs::file_size(drive / "DRUXZGOD.CSV") + fs::file_size(drive / "DRUXTIPK.CSV");
    const Timing member = time_page(drive, learner(0), runs);
    const Timing newcomer = time_page(drive, "Novinec", runs);
    if (markdown)
      std::printf("| %ld | %.1f MB | %.2f / %.2f ms | %.2f / %.2f ms | %ld KiB |\n", rows,
                  static_cast<double>(bytes) / 1e6, member.median_ms, member.max_ms,
                  newcomer.median_ms, newcomer.max_ms, peak_kib());
    else
      std::printf(
          "%9ld rows  %8.1f MB  member %7.2f ms (max %7.2f)  newcomer %7.2f ms (max %7.2f)"
          "  peak %ld KiB\n",
          rows, static_cast<double>(bytes) / 1e6, member.median_ms, member.max_ms,
          newcomer.median_ms, newcomer.max_ms, peak_kib());
    std::fflush(stdout);
    fs::remove_all(drive);
  }
  if (own_dir) fs::remove_all(dir);
  return 0;
}
