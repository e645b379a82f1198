// SPDX-License-Identifier: GPL-3.0-or-later
// The check walks the file line by line, as its author laid it out, and
// then lets the programs' own reader read it: a file whose exercises the
// reader stores otherwise than the lines say is reported too, so the check
// cannot pass a file the programs would show differently.
#include "programs/exercise_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "content/counted.h"
#include "content/exercise_file_reader.h"
#include "content/exercise_set.h"
#include "platform/charset.h"
#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "platform/files.h"

namespace drux::programs {
namespace {

constexpr std::size_t kTextWidth = 77;
constexpr int kMaxExercises = 100;
constexpr auto kNoKeyboard = "stopnja %ld ne pokaže nobene tipkovnice (0 do 15, 20 ali 21)"_cp;

struct Line {
  int number;        // in the file
  std::string text;  // code page 852, without the line end
};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimmed_left(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

// A sign and digits at the start of `s`: the value, and `s` past them.
std::optional<long> number(std::string_view& s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t digits = i;
  long value = 0;
  while (i < s.size() && is_digit(s[i]) && value < 1000000) value = value * 10 + (s[i++] - '0');
  while (i < s.size() && is_digit(s[i])) ++i;
  if (i == digits) return std::nullopt;
  if (s[0] == '-') value = -value;
  s.remove_prefix(i);
  return value;
}

std::string format(const char* pattern, long a, long b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// "napove 1 vajo, 2 vaji, 3 vaje, 5 vaj".
std::string exercises_word(long n) {
  return std::string(content::counted(n, "vajo", "vaji", "vaje", "vaj"));
}

bool draws_a_keyboard(long stage) {
  return (stage >= 0 && stage <= 15) || stage == 20 || stage == 21;
}

// The lines as the programs' text mode sees them (CR LF a line end, Ctrl+Z
// the end of the file), in code page 852; the faults of conversion on the
// way.
std::vector<Line> file_lines(std::string_view bytes, std::vector<FileFault>& faults) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  const bool utf8 = cp852::looks_like_utf8(bytes);
  if (utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<Line> lines;
  int number = 0;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view raw = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    ++number;
    std::string text(raw);
    if (utf8) {
      // '\0' never comes out of a character: where it stands, code page 852
      // lacked one.
      text = cp852::from_utf8(raw, '\0');
      if (text.find('\0') != std::string::npos) {
        faults.push_back(
            {number, "znak, ki ga kodna stran 852 nima; program ga pokaže kot ?"_cp.c_str()});
        std::replace(text.begin(), text.end(), '\0', '?');
      }
    }
    lines.push_back({number, std::move(text)});
  }
  return lines;
}

}  // namespace

std::vector<FileFault> check_exercise_file(std::string_view bytes) {
  std::vector<FileFault> faults;
  // Letters are faults of their own lines, and no reason to stop.
  std::vector<FileFault> letters;
  const std::vector<Line> all = file_lines(bytes, letters);
  std::vector<const Line*> rows;  // the lines that are not empty or blank
  for (const auto& l : all)
    if (!trimmed_left(l.text).empty()) rows.push_back(&l);
  auto sorted = [&faults, &letters] {
    faults.insert(faults.end(), letters.begin(), letters.end());
    std::stable_sort(faults.begin(), faults.end(),
                     [](const FileFault& a, const FileFault& b) { return a.line < b.line; });
    return faults;
  };
  if (rows.empty()) {
    faults.push_back({1, "datoteka je prazna"});
    return sorted();
  }

  // The file header: stage, stage mode, number of exercises, title.
  const Line& head = *rows[0];
  std::string_view h = trimmed_left(head.text);
  const auto first_stage = number(h);
  h = trimmed_left(h);
  const char mode = first_stage && !h.empty() ? h.front() : '\0';
  if (mode) h = trimmed_left(h.substr(1));
  const auto count = mode ? number(h) : std::nullopt;
  // The title's pattern skips blanks, none included: "3Naslov" has one.
  const bool has_title = count && !trimmed_left(h).empty();
  if (!first_stage || !mode || !count) {
    faults.push_back({head.number,
                      "glava datoteke ni »stopnja način število naslov« (na primer "
                      "»4 = 30 Domača vrsta«)"_cp.c_str()});
    return sorted();
  }
  if (!has_title)
    faults.push_back({head.number,
                      "glava datoteke nima naslova: program vzame za naslov naslednjo vrstico "
                      "in vse vrstice za njo se zamaknejo"_cp.c_str()});
  if (*count < 1 || *count > kMaxExercises)
    faults.push_back({head.number, format("število vaj %ld ni med 1 in 100"_cp.c_str(), *count)});
  const bool same_stage = mode == '=';
  if (same_stage && !draws_a_keyboard(*first_stage))
    faults.push_back({head.number, format(kNoKeyboard.c_str(), *first_stage)});
  if (!faults.empty()) return sorted();

  // The exercises: a header and three lines each, followed the way the
  // reader follows them, so that after a fault that puts the lines one place
  // off the faults of the lines as the reader takes them are told too.
  const int n = static_cast<int>(std::min<long>(*count, kMaxExercises));
  struct Exercise {
    const Line* header = nullptr;  // none when the reader takes none
    std::array<const Line*, 3> texts{};
    std::array<std::string, 3> stored;
    long stage = 0;
  };
  std::vector<Exercise> exercises(static_cast<std::size_t>(n));
  exercises[0].stage = *first_stage;
  if (same_stage)
    for (auto& e : exercises) e.stage = *first_stage;
  std::size_t r = 1;
  for (int i = 1; i <= n; ++i) {
    Exercise& ex = exercises[static_cast<std::size_t>(i - 1)];
    if (r >= rows.size()) {
      faults.push_back(
          {all.back().number,
           format("datoteka se konča pred %ld. vajo, glava pa napove %ld "_cp.c_str(), i, *count) +
               exercises_word(*count)});
      return sorted();
    }
    if (same_stage) {
      ex.header = rows[r++];
    } else {
      std::string_view e = trimmed_left(rows[r]->text);
      const auto stage = number(e);
      if (!stage) {
        faults.push_back(
            {rows[r]->number, format("glava %ld. vaje se ne začne s stopnjo (način "
                                     "»=« ni izbran); program jo prebere kot prvo "
                                     "vrstico vaje, in vse za njo se zamaknejo"_cp.c_str(),
                                     i)});
      } else {
        ex.header = rows[r++];
        ex.stage = *stage;
        if (!draws_a_keyboard(*stage))
          faults.push_back({ex.header->number, format(kNoKeyboard.c_str(), *stage)});
        if (trimmed_left(e).empty()) {
          faults.push_back(
              {ex.header->number, format("glava %ld. vaje nima besedila za stopnjo: program vzame "
                                         "naslednjo vrstico, in vse za njo se zamaknejo"_cp.c_str(),
                                         i)});
          if (r < rows.size()) ++r;  // the borrowed text
        }
      }
    }
    for (std::size_t l = 0; l < 3; ++l) {
      if (r >= rows.size()) {
        faults.push_back(
            {all.back().number,
             format("datoteka se konča sredi %ld. vaje, glava pa napove %ld "_cp.c_str(), i,
                    *count) +
                 exercises_word(*count)});
        return sorted();
      }
      const Line& text = *rows[r++];
      ex.texts[l] = &text;
      std::string stored(trimmed_left(text.text));
      if (stored.size() > kTextWidth) {
        faults.push_back(
            {text.number, format("vrstica ima %ld ", static_cast<long>(stored.size())) +
                              std::string(content::counted(static_cast<long>(stored.size()), "znak",
                                                           "znaka", "znake", "znakov")) +
                              std::string(", program pokaže le prvih 77"_cp)});
        stored.resize(kTextWidth);
      }
      std::replace(stored.begin(), stored.end(), '\0', ' ');
      ex.stored[l] = std::move(stored);
    }
  }
  if (r < rows.size()) {
    const auto left = static_cast<long>(rows.size() - r);
    faults.push_back(
        {rows[r]->number,
         format("za %ld. vajo, zadnjo, ki jo glava napove, "_cp.c_str(), n) +
             std::string(content::counted(left, "je", "sta", "so", "je")) + std::string(" še "_cp) +
             std::to_string(left) + " " +
             std::string(content::counted(left, "vrstica", "vrstici", "vrstice", "vrstic")) +
             "; program " + std::string(content::counted(left, "je", "ju", "jih", "jih")) +
             " ne prebere"});
  }

  // The programs' reader over the same bytes must store what the lines say.
  content::ExerciseSet set = content::placeholder_set();
  content::read_exercise_file(set, bytes);
  for (int i = 1; i <= n; ++i) {
    const Exercise& ex = exercises[static_cast<std::size_t>(i - 1)];
    const int stage = set.guide_stage[static_cast<std::size_t>(i)];
    if (stage != ex.stage)
      faults.push_back({(ex.header ? ex.header : ex.texts[0])->number,
                        format("program prebere za %ld. vajo stopnjo %ld", i, stage)});
    for (std::size_t l = 0; l < 3; ++l)
      if (set.line(3 * (i - 1) + static_cast<int>(l) + 1) != ex.stored[l])
        faults.push_back({ex.texts[l]->number,
                          "program prebere to vrstico drugače, kot je zapisana"_cp.c_str()});
  }
  return sorted();
}

int check_command(int argc, char** argv) {
  const platform::Charset charset = platform::locale_charset();
  auto say = [charset](std::FILE* to, const std::string& cp852_text) {
    std::fputs(platform::encode(charset, cp852_text).c_str(), to);
  };
  const std::string usage =
      "Uporaba: drux-vaje-preveri DATOTEKA...\n"
      "Preveri datoteke z vajami za molvkor in molva (man 5 drux-vaje): vsako napako\n"
      "izpiše z njeno vrstico. Status 0, ko so vse datoteke prave, 1 ob napaki,\n"
      "2, ko datoteke ni mogoče prebrati.\n"_cp.c_str();
  if (argc < 2) {
    say(stderr, usage);
    return 2;
  }
  int status = 0;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--help" || arg == "-h") {
      say(stdout, usage);
      return 0;
    }
  }
  for (int a = 1; a < argc; ++a) {
    const std::string name = argv[a];
    std::string text;
    bool read = false;
    if (std::FILE* file = platform::open_regular_file(name, "rb")) {
      char buffer[16384];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
      read = !std::ferror(file);
      std::fclose(file);
    }
    if (!read) {
      say(stderr, name + ": datoteke ni mogoče prebrati\n"_cp.c_str());
      status = 2;
      continue;
    }
    const auto faults = check_exercise_file(text);
    for (const auto& f : faults)
      say(stdout, name + ":" + std::to_string(f.line) + ": " + f.what + "\n");
    if (faults.empty()) {
      say(stdout, name + ": brez napak\n");
    } else if (status == 0) {
      status = 1;
    }
  }
  return status;
}

}  // namespace drux::programs
