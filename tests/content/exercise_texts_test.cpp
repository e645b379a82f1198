// SPDX-License-Identifier: GPL-3.0-or-later
// What a teacher asks of every exercise the learner is given, in the
// courses and in the shipped exercise files alike: that its lines need only
// the keys the keyboard picture above it shows, and that it brings something
// of its own rather than the words of an earlier exercise in another order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/course_text.h"
#include "content/exercise_file_reader.h"
#include "platform/cp852.h"

namespace drux::content {
namespace {

std::string cp(std::string_view utf8) {
  return cp852::from_utf8(utf8);
}
std::string utf8(char c) {
  return cp852::to_utf8(std::string(1, c));
}

std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- The keys of each picture.

// The keys each guide stage brings in, as the keyboard guide draws them
// (its table of key caps and the two pictures of the digit row): a picture
// shows the keys of its own stage and of every stage before it. The digit
// pictures follow the last letter stage, so they show every letter too.
// Kept here rather than taken from the guide so that the rule stays the
// teacher's, whatever the drawing code looks like.
struct StageKeys {
  int stage;
  const char* keys;  // UTF-8, small letters for letter keys
};
constexpr StageKeys kStageKeys[] = {
    {1, "fj"},
    {2, "ač"},
    {3, "dk"},
    {4, "sl"},
    {5, "gh"},
    {6, "ru"},
    {7, "ei"},
    {8, "vm"},
    {9, "c,"},
    {10, "op"},
    {11, "bn"},
    {12, "tz"},
    {13, ".š"},
    {14, "-ćžđ"},
    {15, "qwyx"},
    {20, "1234567890'+<"},      // the digit row unshifted, and the key left of Y
    {21, "!\"#$%&/()=?*>;:_"},  // the same keys shifted, and , . - shifted
};
// Shift is taught with the keys of stage 14 in the exercise files.
constexpr int kShiftStage = 14;

bool has_picture(int stage) {
  return (stage >= 1 && stage <= 15) || stage == 20 || stage == 21;
}

// Code page 852 keys of a picture; empty for a stage that draws none.
std::string keys_of(int stage) {
  std::string keys;
  if (!has_picture(stage)) return keys;
  keys = " ";
  for (const auto& s : kStageKeys)
    if (s.stage <= stage) keys += cp(s.keys);
  return keys;
}

// The small letter on the key of a capital, or 0 for a character that is
// not a capital.
char key_of_capital(char c) {
  static const std::string upper = cp("ČĆĐŠŽ"), lower = cp("čćđšž");
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  auto at = upper.find(c);
  return at == std::string::npos ? 0 : lower[at];
}

bool is_letter(char c) {
  static const std::string extra = cp("čćđšžČĆĐŠŽ");
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || extra.find(c) != std::string::npos;
}

// Whether the word around position i (a run of letters) is written wholly
// in capitals: the courses type such words before Shift is taught.
bool in_capital_word(const std::string& line, std::size_t i) {
  auto b = i, e = i;
  while (b > 0 && is_letter(line[b - 1])) --b;
  while (e < line.size() && is_letter(line[e])) ++e;
  for (auto k = b; k < e; ++k)
    if (!key_of_capital(line[k])) return false;
  return true;
}

struct Misfit {
  std::string where;  // file and exercise
  int stage;
  std::string character;  // UTF-8
  std::string line;       // UTF-8
};

// Capitals: `shift` says whether Shift has been taught; `caps_words`
// whether words wholly in capitals may come before it.
void check_line(const std::string& where, int stage, const std::string& line, bool shift,
                bool caps_words, const std::string& extra, std::vector<Misfit>& out) {
  const std::string keys = keys_of(stage) + extra;
  if (keys.empty()) return;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char capital_key = key_of_capital(c);
    bool fits;
    if (capital_key)
      fits = keys.find(capital_key) != std::string::npos &&
             (shift || (caps_words && in_capital_word(line, i)));
    else
      fits = keys.find(c) != std::string::npos;
    if (!fits) out.push_back({where, stage, utf8(c), cp852::to_utf8(line)});
  }
}

std::string report(const std::vector<Misfit>& misfits) {
  std::ostringstream s;
  std::set<std::string> told;
  for (const auto& m : misfits) {
    auto key = m.where + m.character;
    if (!told.insert(key).second) continue;
    s << "  " << m.where << ", stage " << m.stage << ": '" << m.character
      << "' is on no key its picture shows, in: " << m.line << "\n";
  }
  return s.str();
}

// ---- The exercise files and the courses as the programs read them.

struct Exercise {
  std::string where;
  int number;  // as the learner sees it
  int stage;
  std::string header;  // code page 852; empty in the courses
  std::vector<std::string> lines;
};

std::vector<std::filesystem::path> exercise_files() {
  std::vector<std::filesystem::path> files;
  const auto folder = std::filesystem::path(DRUX_SOURCE_DIR) / "data/ZVK/VAJE";
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    auto ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".TXT" || ext == ".txt")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The records of a DOS text file: its non-empty lines without their indent.
std::vector<std::string> records(const std::string& bytes) {
  std::vector<std::string> rows;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos) rows.push_back(line.substr(first));
  }
  return rows;
}

std::vector<Exercise> file_exercises(const std::filesystem::path& path) {
  const auto bytes = file_bytes(path);
  auto set = placeholder_set();
  read_exercise_file(set, bytes);
  const auto rows = records(bytes);
  int count = 0;
  std::istringstream head(rows.empty() ? "" : rows[0]);
  std::string stage, mode;
  head >> stage >> mode >> count;
  std::vector<Exercise> out;
  for (int n = 1; n <= count && 4u * static_cast<unsigned>(n) < rows.size(); ++n) {
    Exercise e{path.filename().string() + " exercise " + std::to_string(n),
               n,
               set.guide_stage[static_cast<std::size_t>(n)],
               rows[4 * static_cast<std::size_t>(n) - 3],
               {}};
    for (int l = 1; l <= 3; ++l) e.lines.push_back(set.line(3 * (n - 1) + l));
    out.push_back(std::move(e));
  }
  return out;
}

// A course draws the picture of the lesson group its exercise is in; the
// closing record belongs to no group and draws none.
struct CourseGroup {
  int first;  // shown number
  int stage;
};
struct Course {
  const char* file;
  int shown_base;
  std::vector<CourseGroup> groups;  // the last entry starts the closing record
  int shift_from;                   // the shown exercise that teaches Shift
};
const Course kCourses[] = {
    {"course1.txt",
     0,
     {{1, 4},
      {50, 5},
      {65, 6},
      {85, 7},
      {105, 8},
      {125, 9},
      {145, 10},
      {165, 11},
      {186, 12},
      {201, 0}},
     1000},
    {"course2.txt",
     200,
     {{201, 12}, {207, 13}, {231, 14}, {256, 15}, {286, 20}, {306, 21}, {337, 0}},
     271},
};

// A course may bring a key in before the picture of its group shows it,
// where its lesson plan does so on purpose.
struct EarlyKey {
  const char* file;
  int from, to;  // shown numbers
  const char* keys;
  const char* why;
};
const EarlyKey kEarlyKeys[] = {
    {"course2.txt", 201, 206, ".",
     "the review of part 1 that opens part 2 is running text with full stops; its group "
     "keeps the picture of the last group of part 1"},
    {"course2.txt", 265, 285, "'",
     "the apostrophe comes with q (265), in English words, before the digit row is drawn"},
};

struct CourseExercises {
  const Course* course;
  std::vector<std::vector<Exercise>> groups;
};

CourseExercises course_exercises(const Course& c) {
  const auto text = file_bytes(std::filesystem::path(DRUX_SOURCE_DIR) / "content" / c.file);
  const auto parsed = parse_course_text(text);
  CourseExercises out{&c, std::vector<std::vector<Exercise>>(c.groups.size())};
  for (const auto& ex : parsed.exercises) {
    const int shown = ex.number + c.shown_base;
    std::size_t g = 0;
    while (g + 1 < c.groups.size() && c.groups[g + 1].first <= shown) ++g;
    out.groups[g].push_back({std::string(c.file) + " exercise " + std::to_string(shown), shown,
                             c.groups[g].stage, "",
                             std::vector<std::string>(ex.lines.begin(), ex.lines.end())});
  }
  return out;
}

TEST(KeyboardStages, EveryFileExerciseNeedsOnlyTheKeysItsPictureShows) {
  const auto files = exercise_files();
  ASSERT_FALSE(files.empty());
  std::vector<Misfit> misfits;
  for (const auto& f : files)
    for (const auto& e : file_exercises(f))
      for (const auto& line : e.lines)
        check_line(e.where, e.stage, line, e.stage >= kShiftStage, false, "", misfits);
  EXPECT_TRUE(misfits.empty()) << report(misfits);
}

TEST(KeyboardStages, EveryCourseExerciseNeedsOnlyTheKeysOfItsGroup) {
  std::vector<Misfit> misfits;
  for (const auto& c : kCourses) {
    const auto course = course_exercises(c);
    std::size_t count = 0;
    for (const auto& group : course.groups) {
      for (const auto& e : group) {
        ++count;
        std::string early;
        for (const auto& k : kEarlyKeys)
          if (std::string(k.file) == c.file && e.number >= k.from && e.number <= k.to)
            early += cp(k.keys);
        for (const auto& line : e.lines)
          check_line(e.where, e.stage, line, e.number >= c.shift_from, true, early, misfits);
      }
    }
    EXPECT_GT(count, 100u) << c.file;
  }
  EXPECT_TRUE(misfits.empty()) << report(misfits);
}

// The rule itself, on lines made for it: what each picture lets through.
TEST(KeyboardStages, TheRuleOnSmallCases) {
  struct Case {
    int stage;
    const char* line;  // UTF-8
    bool shift, caps_words;
    std::vector<std::string> misfits;  // UTF-8 characters, in order
  };
  const Case cases[] = {
      {1, "fj jf", false, false, {}},
      {4, "lask, daj", false, false, {","}},
      {9, "kupi kruh, mleko", false, false, {"p", "o"}},
      {9, "Kdaj", false, false, {"K"}},
      {13, "Sonce sije.", false, false, {"S"}},
      {14, "Sonce sije.", true, false, {}},
      {6, "SARA LUKA", false, true, {}},  // whole words in capitals
      {6, "Sara", false, true, {"S"}},    // a capital that needs Shift
      {14, "žito - čaj", true, false, {}},
      {15, "x y w q", true, false, {}},
      {15, "20 %", true, false, {"2", "0", "%"}},
      {20, "leta 1991", true, false, {}},
      {20, "Kdo? 7:3", true, false, {"?", ":"}},
      {21, "Kdo? 7:3 (\"da\")", true, false, {}},
      {0, "vse gre: 100 % ?!", false, false, {}},  // no picture, nothing to fit
      {17, "vse gre", false, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<Misfit> got;
    check_line("case", c.stage, cp(c.line), c.shift, c.caps_words, "", got);
    std::vector<std::string> chars;
    for (const auto& m : got) chars.push_back(m.character);
    EXPECT_EQ(chars, c.misfits) << "stage " << c.stage << ": " << c.line;
  }
}

// The programs read the code page 852 files; teachers edit the UTF-8
// sources. A source changed without running pretvori.py would leave the
// learner typing the old text.
TEST(ShippedSources, EveryFileIsItsSourceConverted) {
  const auto folder = std::filesystem::path(DRUX_SOURCE_DIR) / "data/ZVK/VAJE";
  std::size_t compared = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder / "IZVOR")) {
    if (e.path().extension() != ".txt") continue;
    std::string name = e.path().stem().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::istringstream in(file_bytes(e.path()));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      l.erase(l.find_last_not_of(" \t") + 1);
      lines.push_back(l);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string expected;
    for (const auto& l : lines) expected += cp(l) + "\r\n";
    EXPECT_EQ(file_bytes(folder / (name + ".TXT")), expected) << name << ".TXT";
    ++compared;
  }
  EXPECT_GE(compared, 8u);
}

// ---- Reshuffles.

// Words as the reshuffle rule counts them: runs of letters or digits in
// small letters, of two characters or more (single letters are key names
// and drills).
std::vector<std::string> words_of(const Exercise& e) {
  static const std::string upper = cp("ČĆĐŠŽ"), lower = cp("čćđšž");
  std::vector<std::string> words;
  for (const auto& line : e.lines) {
    std::string w;
    for (char ch : line + ' ') {
      char c = ch;
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (auto at = upper.find(c); at != std::string::npos) c = lower[at];
      if (is_letter(c) || (c >= '0' && c <= '9')) {
        w += c;
      } else {
        if (w.size() >= 2) words.push_back(w);
        w.clear();
      }
    }
  }
  return words;
}

// Fewer distinct words than this make a drill, where repeating is the point.
constexpr std::size_t kMinimumWords = 8;
// An exercise whose words are this share of one earlier exercise's, while
// they make up at least kShareBack of that one's words, is a reshuffle of it
// (a first words exercise on the syllables of a drill before it is not).
constexpr double kShareOfOne = 0.7;
constexpr double kShareBack = 0.5;
// An exercise whose words are this share of the earlier exercises of its
// topic (the same title in the file) is a reshuffle of that pool.
constexpr double kShareOfTopic = 0.8;

// A file declares an exercise to be a repetition in its title.
bool declared_repetition(const Exercise& e) {
  return e.header.find("ponovitev") != std::string::npos;
}

// The title of an exercise without its stage and "Vaja n:".
std::string topic_of(const Exercise& e) {
  auto colon = e.header.find(':');
  return colon == std::string::npos ? e.header : e.header.substr(colon + 1);
}

struct Reshuffle {
  std::string where;
  std::string of;
  double share;
};

double share_in(const std::set<std::string>& words, const std::set<std::string>& pool) {
  std::size_t in = 0;
  for (const auto& w : words) in += pool.count(w);
  return words.empty() ? 0 : static_cast<double>(in) / static_cast<double>(words.size());
}

// `exercises` is one file or one lesson group, in order.
std::vector<Reshuffle> reshuffles(const std::vector<Exercise>& exercises, bool by_topic) {
  std::vector<Reshuffle> found;
  for (std::size_t a = 0; a < exercises.size(); ++a) {
    const auto& ex = exercises[a];
    const auto seq = words_of(ex);
    const std::set<std::string> words(seq.begin(), seq.end());
    if (words.size() < kMinimumWords || declared_repetition(ex)) continue;
    std::set<std::string> topic;
    bool flagged = false;
    for (std::size_t b = 0; b < a; ++b) {
      const auto other_seq = words_of(exercises[b]);
      if (other_seq == seq) continue;  // a copy is a repetition, not a reshuffle
      const std::set<std::string> other(other_seq.begin(), other_seq.end());
      const double s = share_in(words, other);
      if (!flagged && s >= kShareOfOne && share_in(other, words) >= kShareBack) {
        found.push_back({ex.where, exercises[b].where, s});
        flagged = true;
      }
      if (by_topic && topic_of(exercises[b]) == topic_of(ex))
        topic.insert(other.begin(), other.end());
    }
    if (const double s = share_in(words, topic); !flagged && s >= kShareOfTopic)
      found.push_back({ex.where, "the earlier exercises of its topic", s});
  }
  return found;
}

std::string report(const std::vector<Reshuffle>& found) {
  std::ostringstream s;
  for (const auto& r : found)
    s << "  " << r.where << " repeats " << static_cast<int>(r.share * 100 + 0.5)
      << " % of the words of " << r.of << " in another order\n";
  return s.str();
}

TEST(Reshuffles, NoFileExerciseReordersTheWordsOfAnEarlierOne) {
  std::vector<Reshuffle> found;
  for (const auto& f : exercise_files()) {
    auto more = reshuffles(file_exercises(f), true);
    found.insert(found.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(found.empty()) << report(found);
}

TEST(Reshuffles, NoCourseExerciseReordersTheWordsOfAnEarlierOneInItsGroup) {
  std::vector<Reshuffle> found;
  for (const auto& c : kCourses)
    for (const auto& group : course_exercises(c).groups) {
      auto more = reshuffles(group, false);
      found.insert(found.end(), more.begin(), more.end());
    }
  EXPECT_TRUE(found.empty()) << report(found);
}

// The rule on small exercises: a reshuffle of one, of a topic's pool, and
// what is let through.
TEST(Reshuffles, TheRuleOnSmallCases) {
  auto ex = [](std::string where, std::string header, std::string text) {
    return Exercise{std::move(where), 0, 0, cp(header), {cp(text), "", ""}};
  };
  const std::string ten = "mama oče sestra brat teta stric dedek babica sin hči";
  const std::string ten_reordered = "hči sin babica dedek stric teta brat sestra oče mama";
  const std::string ten_new = "miza stol omara postelja okno vrata stena strop tla lestev";
  // Together the two halves hold all twenty words, neither most of them.
  const std::string half_one = "mama oče sestra brat teta miza stol omara postelja okno";
  const std::string half_two = "stric dedek babica sin hči vrata stena strop tla lestev";
  struct Case {
    const char* name;
    std::vector<Exercise> exercises;
    std::vector<std::string> flagged;
  };
  const Case cases[] = {
      {"reordered",
       {ex("1", "Vaja 1: družina", ten), ex("2", "Vaja 2: družina", ten_reordered)},
       {"2"}},
      {"copied word for word",
       {ex("1", "Vaja 1: družina", ten), ex("2", "Vaja 2: družina", ten)},
       {}},
      {"declared a repetition",
       {ex("1", "Vaja 1: družina", ten), ex("2", "Vaja 2: družina, ponovitev", ten_reordered)},
       {}},
      {"new words", {ex("1", "Vaja 1: družina", ten), ex("2", "Vaja 2: družina", ten_new)}, {}},
      {"first words on the syllables of a drill",
       {ex("1", "Vaja 1: zlogi", "ba be bi bo bu na ne ni no nu ab eb ib ob ub an en in on un"),
        ex("2", "Vaja 2: besede", "ne na ni no in on ona bo ob nebo")},
       {}},
      {"a drill",
       {ex("1", "Vaja 1: F in J", "fj jf ffj jjf fjf"),
        ex("2", "Vaja 2: F in J", "jjf ffj jf fj fjf")},
       {}},
      {"drawn from a pool of one topic",
       {ex("1", "Vaja 1: dom", half_one), ex("2", "Vaja 2: dom", half_two),
        ex("3", "Vaja 3: dom", ten_reordered + " " + ten_new)},
       {"3"}},
      {"the same pool under another topic",
       {ex("1", "Vaja 1: dom", half_one), ex("2", "Vaja 2: dom", half_two),
        ex("3", "Vaja 3: hiša", ten_reordered + " " + ten_new)},
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& r : reshuffles(c.exercises, true)) got.push_back(r.where);
    EXPECT_EQ(got, c.flagged) << c.name;
  }
}

}  // namespace
}  // namespace drux::content
