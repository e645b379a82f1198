// SPDX-License-Identifier: GPL-3.0-or-later
// Prints practice texts for learners at many places of both courses and of
// the bundled exercise files, in UTF-8, for practice_check.py to read with
// hunspell, and for a teacher to read:
//
//   T FROM N LINE                   a line taught since the last place of
//                                   the same source: FROM's exercise N
//   @ SOURCE EXERCISE MET KEYS      a practice for KEYS (MET: 1 when the
//                                   weak keys have the share asked for)
//   L LINE                          each of its three lines
//   P DRILL TEXT                    each part of the lines (DRILL: 1 for a
//                                   drill made for the weak keys)
//
//   practice_dump DATA_DIR [STEP]   every STEP-th exercise (default 1)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "content/exercise_file_reader.h"
#include "content/practice_text.h"
#include "platform/cp852.h"
#include "programs/profiles.h"

namespace {

using namespace drux;

// Weak keys as a learner might have them: one, two or three of the keys
// taught, letters more often than signs, as letters are most of the strokes.
std::vector<std::string> weak_key_sets(const std::vector<std::string>& taught, std::uint64_t seed) {
  const std::string keys = content::taught_keys(taught);
  std::string letters, others;
  for (char k : keys) {
    const auto u = cp852::to_unicode(static_cast<std::uint8_t>(k));
    ((u >= U'a' && u <= U'z') || u >= 0xC0 ? letters : others) += k;
  }
  if (letters.empty()) letters = keys;
  std::mt19937_64 rng(seed);
  std::vector<std::string> sets;
  for (std::size_t count = 1; count <= 3; ++count) {
    std::string set;
    while (set.size() < count && set.size() < keys.size()) {
      const bool sign = count == 3 && set.size() == 2 && !others.empty() && rng() % 3 == 0;
      const std::string& from = sign ? others : letters;
      const char k = from[rng() % from.size()];
      if (set.find(k) == std::string::npos) set += k;
      if (set.size() >= letters.size() + (sign ? 1 : 0)) break;
    }
    sets.push_back(set);
  }
  return sets;
}

void dump(const char* source, int exercise, const std::vector<std::string>& taught,
          std::size_t& printed, std::uint64_t seed, std::size_t preceding = 0) {
  for (; printed < taught.size(); ++printed) {
    if (printed < preceding)
      std::printf("T DRUX %zu ", printed / content::kLinesPerExercise + 1);
    else
      std::printf("T %s %d ", source, exercise);
    std::printf("%s\n", cp852::to_utf8(taught[printed]).c_str());
  }
  for (const auto& keys : weak_key_sets(taught, seed)) {
    const auto p = content::make_practice_text(taught, keys, seed);
    std::printf("@ %s %d %d %s\n", source, exercise, p.weak_share_met ? 1 : 0,
                cp852::to_utf8(keys).c_str());
    for (const auto& line : p.lines) std::printf("L %s\n", cp852::to_utf8(line).c_str());
    for (const auto& parts : p.parts)
      for (const auto& part : parts)
        std::printf("P %d %s\n", part.drill ? 1 : 0, cp852::to_utf8(part.text).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: practice_dump DATA_DIR [STEP]\n");
    return 2;
  }
  const std::filesystem::path data = argv[1];
  const int step = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const auto first = programs::drux_profile().make_exercises();
  const auto second = programs::drux2_profile().make_exercises();
  std::size_t printed = 0;
  for (int n = 1; n <= first.exercise_count; n += step)
    dump("DRUX", n, content::taught_lines(first, n), printed, static_cast<std::uint64_t>(n));
  const auto whole_first = content::taught_lines(first, first.exercise_count);
  printed = 0;
  for (int n = 1; n <= second.exercise_count; n += step)
    dump("DRUX2", n, content::taught_lines(second, n, whole_first), printed,
         static_cast<std::uint64_t>(1000 + n), whole_first.size());
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    if (entry.is_regular_file() && entry.path().extension() == ".TXT")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto set = content::placeholder_set();
    content::read_exercise_file(set, bytes);
    const std::string name = path.filename().string();
    printed = 0;
    for (int n = 1; n <= content::kFileExercises; n += step) {
      const auto taught = content::taught_lines(set, n);
      // Past the file's last exercise nothing more is taught.
      if (taught.empty() || taught.size() == printed) continue;
      dump(name.c_str(), n, taught, printed, static_cast<std::uint64_t>(5000 + n));
    }
  }
  return 0;
}
