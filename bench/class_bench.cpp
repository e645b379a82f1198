// SPDX-License-Identifier: GPL-3.0-or-later
// What drux-razred costs for a whole class: 30 learners, each with a drive
// A of their own in one class folder, practising five days a week for three
// school years, ten exercises a day of 34 keys each (about 8 million key
// rows and 234 000 exercise rows), written as the programs write them.
//
//   drux_class_bench --make FOLDER [--learners N] [--years N]
//   drux_class_bench --read FOLDER    the summary once, its time and peak memory
//
// bench/class_bench.sh makes the class once, then times the real program
// (drux-razred --csv) on one core.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "stats/class_summary.h"
#include "stats/history.h"

namespace drux::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kExercisesPerDay = 10;
const char* const kKeys = "asdfjkl\x9F" "eirutzghopwqmnbvcxy,.-ASDFJKL";  // 34, with č
constexpr std::size_t kKeysPerExercise = 34;
constexpr platform::Date kLastDay{14, 6, 2027};

struct Out {
  std::FILE* f;
  explicit Out(const fs::path& p) : f(std::fopen(p.c_str(), "wb")) {
    if (!f) {
      std::perror(p.c_str());
      std::exit(1);
    }
  }
  ~Out() { std::fclose(f); }
};

long make(const fs::path& folder, int learners, int years) {
  const long last = stats::day_number(kLastDay);
  const long first = last - 365L * years + 1;
  long key_rows = 0;
  unsigned seed = 12345;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int l = 0; l < learners; ++l) {
    char name[24], account[24];
    std::snprintf(name, sizeof name, "Ucenec%02d", l + 1);
    std::snprintf(account, sizeof account, "u%02d", l + 1);
    const fs::path drive = folder / account;
    fs::create_directories(drive);
    Out exercises(drive / "DRUXZGOD.CSV"), keys(drive / "DRUXTIPK.CSV");
    std::fputs(std::string(stats::kExerciseHistoryHeader).c_str(), exercises.f);
    std::fputs(std::string(stats::kKeyHistoryHeader).c_str(), keys.f);
    int exercise = 1;
    for (long day = first; day <= last; ++day) {
      // Weekdays only (1970-01-01 was a Thursday).
      if ((day + 3) % 7 >= 5) continue;
      for (int e = 0; e < kExercisesPerDay; ++e) {
        const stats::HistoryStamp stamp{stats::date_of_day(day),
                                        {8 + e / 2, (e % 2) * 30, 5, 0},
                                        "DRUX",
                                        name,
                                        exercise,
                                        account};
        exercise = exercise % 201 + 1;
        const int errors = static_cast<int>(next() % 9);
        std::fputs(stats::exercise_row(stamp, {1, 220, errors, 70.0, 188.6, ""}).c_str(),
                   exercises.f);
        for (std::size_t k = 0; k < kKeysPerExercise; ++k) {
          const unsigned misses = next() % 10 == 0 ? 1 : 0;
          std::fputs(stats::char_row(stamp, {kKeys[k], 6 + next() % 4, misses, 180 + next() % 90})
                         .c_str(),
                     keys.f);
          ++key_rows;
        }
      }
    }
  }
  return key_rows;
}

int read(const fs::path& folder) {
  stats::ClassOptions options;
  options.last_day = stats::day_number(kLastDay);
  const auto start = std::chrono::steady_clock::now();
  const auto summary = stats::summarise_class({folder}, options);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("learners %zu, files %d, malformed %llu: %.2f s, peak %ld KiB\n",
              summary.learners.size(), summary.files,
              static_cast<unsigned long long>(summary.malformed), seconds, usage.ru_maxrss);
  // The class is written as the programs write it: a row skipped is a fault.
  return summary.learners.empty() || summary.malformed > 0 ? 1 : 0;
}

}  // namespace
}  // namespace drux::bench

int main(int argc, char** argv) {
  using namespace drux::bench;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s --make FOLDER [--learners N] [--years N] | --read FOLDER\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const fs::path folder = argv[2];
  if (mode == "--read") return read(folder);
  int learners = 30, years = 3;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--learners") == 0) learners = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--years") == 0) years = std::atoi(argv[i + 1]);
  }
  const long rows = make(folder, learners, years);
  std::printf("%d learners, %d years: %ld key rows\n", learners, years, rows);
  return 0;
}
