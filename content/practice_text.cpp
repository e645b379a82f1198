// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/practice_text.h"

#include <algorithm>
#include <optional>
#include <random>
#include <unordered_set>

#include "content/exercise_file_reader.h"
#include "platform/cp852_table.h"

namespace drux::content {
namespace {

// The small letter of a capital in Unicode, for the scripts code page 852
// covers: Basic Latin, Latin-1 and Latin Extended-A (where a capital and its
// small letter are neighbours, the capital first).
constexpr char32_t small_letter(char32_t cp) {
  if (cp >= U'A' && cp <= U'Z') return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp >= 0x100 && cp <= 0x17F && cp != 0x130 && cp != 0x138 && cp != 0x149 && cp != 0x17F) {
    const bool odd_capitals = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    if ((cp % 2 == 1) == odd_capitals) return cp + 1;
  }
  return cp;
}

constexpr std::array<char, 256> make_key_table() {
  std::array<char, 256> table{};
  for (unsigned code = 0; code < 256; ++code) {
    table[code] = static_cast<char>(code);
    const char32_t small = small_letter(cp852::kUnicode[code]);
    if (code < 'A' || small == cp852::kUnicode[code]) continue;
    for (unsigned other = 'a'; other < 256; ++other)
      if (cp852::kUnicode[other] == small) table[code] = static_cast<char>(other);
  }
  return table;
}
constexpr auto kKeyOf = make_key_table();
static_assert(kKeyOf['F'] == 'f' && kKeyOf[0xAC] == '\x9F' && kKeyOf[0xE6] == '\xE7');

bool is_weak(char ch, std::string_view weak_keys) {
  return ch != ' ' && weak_keys.find(key_of(ch)) != std::string_view::npos;
}

struct Word {
  std::string_view text;
  std::size_t weak = 0;  // characters typed with a weak key
};

// Denser in weak keys first; the order of first appearance otherwise.
bool denser(const Word& a, const Word& b) {
  return a.weak * b.text.size() > b.weak * a.text.size();
}

bool rich_enough(const Word& w) {
  return static_cast<double>(w.weak) >= kWeakShare * static_cast<double>(w.text.size());
}

std::vector<Word> distinct_words(std::span<const std::string> lines, std::string_view weak_keys) {
  std::vector<Word> words;
  std::unordered_set<std::string_view> known;
  for (const auto& line : lines) {
    std::string_view rest = line;
    while (!rest.empty()) {
      const auto blank = rest.find(' ');
      const auto word = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
      if (word.empty() || word.size() > kPracticeLineMax || !known.insert(word).second) continue;
      Word w{word};
      for (char ch : word) w.weak += is_weak(ch, weak_keys) ? 1 : 0;
      words.push_back(w);
    }
  }
  std::stable_sort(words.begin(), words.end(), denser);
  return words;
}

// The longest line the first `count` words make with each used `uses` times.
std::size_t capacity(std::span<const Word> words, int uses) {
  std::size_t total = 0;
  for (const auto& w : words) total += static_cast<std::size_t>(uses) * (w.text.size() + 1);
  return total == 0 ? 0 : total - 1;
}

using Rng = std::mt19937_64;

// Random words from `pool` up to a random length; none when the line stays
// shorter than a course line.
std::optional<std::string> random_line(std::span<const Word> pool, int uses, Rng& rng) {
  std::vector<int> used(pool.size(), 0);
  std::vector<std::size_t> fitting;
  const std::size_t target = kPracticeLineMin + rng() % (kPracticeLineMax - kPracticeLineMin + 1);
  std::string line;
  while (line.size() < target) {
    fitting.clear();
    const std::size_t room = kPracticeLineMax - line.size() - (line.empty() ? 0 : 1);
    for (std::size_t i = 0; i < pool.size(); ++i)
      if (used[i] < uses && pool[i].text.size() <= room) fitting.push_back(i);
    if (fitting.empty()) break;
    const std::size_t pick = fitting[rng() % fitting.size()];
    ++used[pick];
    if (!line.empty()) line += ' ';
    line += pool[pick].text;
  }
  if (line.size() < kPracticeLineMin) return std::nullopt;
  return line;
}

// Every word in turn, as long as it fits: the longest line there is when
// random lines keep falling short (a pool of long words).
std::string filled_line(std::span<const Word> pool, int uses) {
  std::string line;
  for (int round = 0; round < uses; ++round)
    for (const auto& w : pool)
      if (line.size() + (line.empty() ? 0 : 1) + w.text.size() <= kPracticeLineMax) {
        if (!line.empty()) line += ' ';
        line += w.text;
      }
  return line;
}

constexpr int kAttemptsPerPool = 48;

std::string practice_line(std::span<const Word> words, int uses, std::string_view weak_keys,
                          Rng& rng) {
  // The pool starts with the words rich enough by themselves and takes in
  // the next densest only while no line of course length comes of it, so the
  // share of weak keys stays as high as the words allow.
  std::size_t count =
      static_cast<std::size_t>(std::count_if(words.begin(), words.end(), rich_enough));
  if (words.front().weak == 0) count = words.size();
  count = std::max<std::size_t>(count, 1);
  for (;;) {
    const auto pool = words.first(count);
    if (capacity(pool, uses) >= kPracticeLineMin) {
      std::optional<std::string> best;
      double best_share = -1;
      for (int attempt = 0; attempt < kAttemptsPerPool; ++attempt) {
        auto line = random_line(pool, uses, rng);
        if (!line) continue;
        const double share = weak_share(*line, weak_keys);
        if (share >= kWeakShare) return *line;
        if (share > best_share) {
          best_share = share;
          best = std::move(line);
        }
      }
      if (best) return *best;
    }
    if (count == words.size()) break;
    // A quarter more each time: a pool of long words that keep missing the
    // length must not cost a round per word of a whole course.
    count = std::min(words.size(), count + std::max<std::size_t>(1, count / 4));
  }
  return filled_line(words, uses);
}

}  // namespace

char key_of(char ch) {
  return kKeyOf[static_cast<unsigned char>(ch)];
}

std::string choose_weak_keys(std::span<const KeyScore> scores) {
  std::array<KeyScore, 256> keys{};
  for (const auto& s : scores) {
    auto& k = keys[static_cast<unsigned char>(key_of(s.key))];
    k.key = key_of(s.key);
    k.hits += s.hits;
    k.misses += s.misses;
  }
  std::vector<KeyScore> rated, unrated;
  for (const auto& k : keys) {
    if (k.misses == 0 || k.key == ' ') continue;
    (k.hits >= kRatedHits ? rated : unrated).push_back(k);
  }
  // Miss rates compared without division: a / (a + b) > c / (c + d).
  std::stable_sort(rated.begin(), rated.end(), [](const KeyScore& a, const KeyScore& b) {
    return std::uint64_t{a.misses} * (b.hits + b.misses) >
           std::uint64_t{b.misses} * (a.hits + a.misses);
  });
  std::stable_sort(unrated.begin(), unrated.end(),
                   [](const KeyScore& a, const KeyScore& b) { return a.misses > b.misses; });
  std::string chosen;
  for (const auto* list : {&rated, &unrated})
    for (const auto& k : *list)
      if (chosen.size() < kWeakKeyCount) chosen += k.key;
  return chosen;
}

std::vector<std::string> taught_lines(const ExerciseSet& set, int course_number) {
  std::vector<std::string> lines;
  const ExerciseSet placeholders = set.has_groups() ? ExerciseSet{} : placeholder_set();
  const int per = set.lines_per_exercise;
  for (int n = 1; n <= course_number; ++n) {
    const auto first = static_cast<std::size_t>((n - 1) * per + 1);
    const auto end = first + static_cast<std::size_t>(per);
    if (end > set.exercise_lines.size()) break;
    const auto own = std::span(set.exercise_lines).subspan(first, end - first);
    if (end <= placeholders.exercise_lines.size() &&
        std::ranges::equal(own, std::span(placeholders.exercise_lines).subspan(first, end - first)))
      continue;
    lines.insert(lines.end(), own.begin(), own.end());
  }
  return lines;
}

double weak_share(std::string_view line, std::string_view weak_keys) {
  std::size_t keys = 0, weak = 0;
  for (char ch : line) {
    if (ch == ' ') continue;
    ++keys;
    weak += is_weak(ch, weak_keys) ? 1 : 0;
  }
  return keys == 0 ? 0.0 : static_cast<double>(weak) / static_cast<double>(keys);
}

std::array<std::string, 3> make_practice_lines(std::span<const std::string> lines,
                                               std::string_view weak_keys, std::uint64_t seed) {
  std::string keys;
  for (char ch : weak_keys) keys += key_of(ch);
  const auto words = distinct_words(lines, keys);
  std::array<std::string, 3> out;
  if (words.empty()) return out;
  int uses = 2;
  while (capacity(words, uses) < kPracticeLineMin) ++uses;
  Rng rng(seed);
  for (auto& line : out) line = practice_line(words, uses, keys, rng);
  return out;
}

}  // namespace drux::content
