// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/practice_text.h"

#include <algorithm>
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

constexpr bool latin_letter(char32_t cp) {
  return (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z') ||
         (cp >= 0xC0 && cp <= 0x17F && cp != 0xD7 && cp != 0xF7);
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

// What the rules below ask of a character.
enum CharClass : std::uint8_t {
  kLetter = 1,
  kCapital = 2,
  kVowel = 4,
  kDigit = 8,
  // Letters that Slovene words do not have: a text with them is foreign
  // (the second course teaches w, x, y and q on English, ć and đ on Serbian
  // and Croatian words).
  kForeign = 16,
};

constexpr std::array<std::uint8_t, 256> make_class_table() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned code = '0'; code <= '9'; ++code) table[code] = kDigit;
  for (unsigned code = 'A'; code < 256; ++code) {
    const char32_t cp = cp852::kUnicode[code];
    if (code >= 128 && code < 'A') continue;
    if (!latin_letter(cp)) continue;
    std::uint8_t c = kLetter;
    const char32_t small = small_letter(cp);
    if (small != cp) c |= kCapital;
    // Vowels by their base letter; the accented ones of other languages
    // count, so that their words are not taken for drills.
    constexpr std::u32string_view vowels = U"aeiouyáàâäãåéèêëěíìîïóòôöőõúùûüůűýăąęœ";
    if (vowels.find(small) != std::u32string_view::npos) c |= kVowel;
    // Slovene writes ć and đ only in foreign names and words.
    if (small == U'w' || small == U'x' || small == U'y' || small == U'q' || small == 0x107 ||
        small == 0x111)
      c |= kForeign;
    table[code] = c;
  }
  return table;
}
constexpr auto kClass = make_class_table();

bool has(char ch, std::uint8_t c) {
  return (kClass[static_cast<unsigned char>(ch)] & c) != 0;
}
bool is_letter(char ch) {
  return has(ch, kLetter);
}
bool is_alnum(char ch) {
  return has(ch, kLetter | kDigit);
}

bool is_weak(char ch, std::string_view weak_keys) {
  return ch != ' ' && weak_keys.find(key_of(ch)) != std::string_view::npos;
}

std::vector<std::string_view> split_blanks(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A token without the signs around it: "(morda)," is morda.
std::string_view core(std::string_view token) {
  while (!token.empty() && !is_alnum(token.front())) token.remove_prefix(1);
  while (!token.empty() && !is_alnum(token.back())) token.remove_suffix(1);
  return token;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return has(c, kDigit); });
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = key_of(c);
  return out;
}

// A piece of a word with no vowel: a drill (fjfj, dkd, čpčp), unless an r
// stands for the vowel as in vrh, prst and črn, or it is a single letter (the
// prepositions v, k, s, z), or all capitals (an abbreviation: JV).
bool vowelless_drill(std::string_view piece) {
  if (piece.size() < 2) return false;
  bool capitals = true;
  for (char c : piece) {
    if (has(c, kVowel)) return false;
    if (!has(c, kCapital)) capitals = false;
  }
  if (capitals) return false;
  for (std::size_t i = 1; i + 1 < piece.size(); ++i)
    if (key_of(piece[i]) == 'r' && !has(piece[i - 1], kVowel) && !has(piece[i + 1], kVowel) &&
        key_of(piece[i - 1]) != 'r' && key_of(piece[i + 1]) != 'r')
      return false;
  return true;
}

// A piece repeated: fjfj, juju, dede, swsw.
bool repeated_pattern(std::string_view piece) {
  const std::size_t n = piece.size();
  for (std::size_t len = 1; len * 2 <= n; ++len) {
    if (n % len != 0) continue;
    bool same = true;
    for (std::size_t i = len; i < n && same; ++i) same = key_of(piece[i]) == key_of(piece[i - len]);
    if (same) return true;
  }
  return false;
}

// A token that is a drill for the fingers rather than a word: letter groups
// (fff, fjfj, asdf, aassddff), keys beside digits (aq1, fr5), signs between
// letters (k,k, l.l), shift pairs (jJa), and words cut into syllables
// (va-ja, ra-ču-nal-nik). `after_number`: a unit of measure (12 cm, 3 dl) is
// no drill.
bool drill_token(std::string_view token, bool after_number) {
  const auto word = core(token);
  if (word.empty() || all_digits(word)) return false;
  bool letters = false, digits = false, small_before = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (has(c, kDigit)) digits = true;
    if (!is_letter(c)) continue;
    letters = true;
    if (has(c, kCapital) && small_before) return true;
    if (!has(c, kCapital)) small_before = true;
    if (i >= 2 && is_letter(word[i - 1]) && key_of(c) == key_of(word[i - 1]) &&
        key_of(c) == key_of(word[i - 2]))
      return true;
  }
  if (!letters) return false;  // a figure: 2,79 or 12.30
  if (digits) return true;
  // Pieces between hyphens and apostrophes.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && is_letter(word[i])) continue;
    if (i < word.size() && word[i] != '-' && word[i] != '\'' && !has(word[i], kDigit)) return true;
    if (i > start) pieces.push_back(word.substr(start, i - start));
    start = i + 1;
  }
  const std::size_t hyphens = static_cast<std::size_t>(std::count(word.begin(), word.end(), '-'));
  if (hyphens >= 2) return true;
  for (auto piece : pieces) {
    if (hyphens == 1 && piece.size() <= 2) return true;
    if (vowelless_drill(piece) && !after_number) return true;
    if (piece.size() >= 4 && repeated_pattern(piece)) return true;
  }
  // A key held between another (ded, kik, frf): the course's drill, rarely
  // a word.
  if (word.size() == 3 && key_of(word[0]) == key_of(word[2]) &&
      key_of(word[0]) != key_of(word[1]) && !has(word[0], kVowel) && !has(word[0], kCapital))
    return true;
  // The rows of the keyboard spelled out.
  const auto small = lowered(word);
  for (std::string_view row : {"asdf", "jkl", "fdsa", "lkj"})
    if (small.find(row) != std::string::npos) return true;
  return false;
}

bool foreign_token(std::string_view token) {
  // A gloss (ad hoc - za ta namen) sets a foreign phrase beside its meaning.
  if (token == "-") return true;
  const auto word = core(token);
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (has(word[i], kForeign)) return true;
    // English elisions: don't, it's.
    if (word[i] == '\'' && i > 0 && i + 1 < word.size() && is_letter(word[i - 1]) &&
        is_letter(word[i + 1]))
      return true;
  }
  return false;
}

// Syllables laid out for the fingers: letter groups of one length that each
// differ from another in a single letter (sad saf saj sak, ba be bi bo bu,
// de di). `pairs`: two such groups are enough.
bool syllable_paradigm(std::span<const std::string_view> tokens, bool pairs) {
  std::vector<std::string> distinct;
  for (auto t : tokens) {
    const auto word = core(t);
    if (word.empty() || all_digits(word)) continue;
    for (char c : word)
      if (!is_letter(c) || has(c, kCapital)) return false;
    auto w = lowered(word);
    if (std::find(distinct.begin(), distinct.end(), w) == distinct.end())
      distinct.push_back(std::move(w));
  }
  if (distinct.size() < 2) return false;
  const std::size_t len = distinct.front().size();
  if (len > 3) return false;
  for (const auto& w : distinct)
    if (w.size() != len) return false;
  if (distinct.size() < 3 && !(pairs || len == 2)) return false;
  const auto neighbours = [](const std::string& a, const std::string& b) {
    std::size_t diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff += a[i] != b[i] ? 1 : 0;
    return diff == 1;
  };
  for (const auto& w : distinct)
    if (std::none_of(distinct.begin(), distinct.end(),
                     [&](const std::string& o) { return neighbours(w, o); }))
      return false;
  return true;
}

// Quotation marks and brackets, each closed within the unit.
bool balanced(std::string_view text) {
  std::string open;
  bool in_quote = false;
  for (char c : text) {
    if (c == '"') in_quote = !in_quote;
    if (c == '(' || c == '[' || c == '{' || c == '\xAE') open += c;  // « opens
    const char* closers = ")]}\xAF";
    const char* openers = "([{\xAE";
    if (const char* p = std::char_traits<char>::find(closers, 4, c)) {
      if (open.empty() || open.back() != openers[p - closers]) return false;
      open.pop_back();
    }
  }
  return open.empty() && !in_quote;
}

enum class Kind : std::uint8_t { word, foreign, drill };

struct Unit {
  std::string text;
  Kind kind = Kind::word;
  bool starts_sentence = false;
  bool ends_sentence = false;
  // False: cut off where a sentence runs on into the line before or after;
  // used only where the whole units are too few.
  bool whole = true;
  // A word of a list (sestra družina otrok): beside another, one blank.
  bool listed = false;
  std::size_t keys = 0;  // characters, blanks aside
  std::size_t weak = 0;  // of them typed with a weak key
  // How many times its taught share each weak key has here, on average.
  double gain = 0;
};

// `drill_line`, `foreign_line`: what the whole line the text comes from is.
Kind kind_of(std::string_view text, bool drill_line, bool foreign_line) {
  const auto tokens = split_blanks(text);
  bool foreign = foreign_line;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (drill_token(tokens[i], i > 0 && all_digits(core(tokens[i - 1])))) return Kind::drill;
    foreign = foreign || foreign_token(tokens[i]);
  }
  if (drill_line || syllable_paradigm(tokens, false)) return Kind::drill;
  return foreign ? Kind::foreign : Kind::word;
}

bool sentence_sign(char c) {
  return c == '.' || c == '!' || c == '?';
}
bool clause_sign(char c) {
  return c == ',' || c == ';' || c == ':';
}

bool ends_sentence(std::string_view text) {
  while (!text.empty() && (text.back() == '"' || text.back() == ')' || text.back() == '\''))
    text.remove_suffix(1);
  return !text.empty() && sentence_sign(text.back());
}

bool has_sentence_sign(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (sentence_sign(line[i]) && (i + 1 == line.size() || line[i + 1] == ' ')) return true;
  return false;
}

// Whether line `i` of `taught` goes on into the next line: a running text
// broken in mid-sentence. A line ending in a sign, or followed by a capital,
// ends there; so does a line of a text that marks no sentence end near it
// (the first course writes its sentences a line each, without a full stop,
// and lists of words have none). A running text's last line taught so far
// goes on into a line not yet taught.
// `signed_lines[k]`: whether taught line k marks a sentence end.
bool runs_on(std::span<const std::string> taught, const std::vector<bool>& signed_lines,
             std::size_t i) {
  const auto line = trim(taught[i]);
  if (line.empty()) return false;
  const char last = line.back();
  if (!is_alnum(last) && last != ')') return false;
  bool running = false;
  for (std::size_t k = i >= 2 ? i - 2 : 0; k <= i + 2 && k < taught.size() && !running; ++k)
    running = signed_lines[k];
  if (!running) return false;
  if (i + 1 == taught.size()) return true;
  const auto following = trim(taught[i + 1]);
  return !following.empty() && is_letter(following.front()) && !has(following.front(), kCapital);
}

struct Span {
  std::size_t begin, end;
};

// The sentences of a running line: they end at a full stop, a question or
// an exclamation mark before a blank (with the quotation mark or bracket
// that closes there), but not at an ordinal ("1. januarja") nor before the
// words that report a quoted speech ("Deluje!" je vzkliknila).
std::vector<Span> sentences_of(std::string_view line) {
  std::vector<Span> out;
  std::size_t start = 0;
  int depth = 0;
  bool quote = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quote = !quote;
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (!sentence_sign(c)) continue;
    std::size_t j = i + 1;
    bool closed_quote = false;
    while (j < line.size() && (line[j] == '"' || line[j] == ')')) {
      if (line[j] == '"') {
        if (!quote) break;
        quote = false;
        closed_quote = true;
      } else {
        if (depth == 0) break;
        --depth;
      }
      ++j;
    }
    // The signs that close here are read: the loop goes on after them.
    const std::size_t sign = i;
    i = j - 1;
    if (j < line.size() && line[j] != ' ') continue;
    if (quote || depth > 0) continue;
    std::size_t k = j;
    while (k < line.size() && line[k] == ' ') ++k;
    if (k < line.size()) {
      const bool small_next = is_letter(line[k]) && !has(line[k], kCapital);
      if (c == '.' && sign > 0 && has(line[sign - 1], kDigit) && !has(line[k], kCapital)) continue;
      if (closed_quote && small_next) continue;
    }
    out.push_back({start, j});
    start = k;
  }
  if (start < line.size()) out.push_back({start, line.size()});
  return out;
}

// The clauses of a sentence: split at a comma, semicolon or colon before a
// blank, outside quotation marks and brackets.
std::vector<Span> clauses_of(std::string_view sentence) {
  std::vector<Span> out;
  std::size_t start = 0;
  int depth = 0;
  bool quote = false;
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    const char c = sentence[i];
    if (c == '"') quote = !quote;
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (clause_sign(c) && !quote && depth == 0 && i + 1 < sentence.size() &&
        sentence[i + 1] == ' ') {
      out.push_back({start, i});
      start = i + 1;
      while (start < sentence.size() && sentence[start] == ' ') ++start;
    }
  }
  if (start < sentence.size()) out.push_back({start, sentence.size()});
  return out;
}

std::string_view without_clause_sign(std::string_view s) {
  s = trim(s);
  while (!s.empty() && clause_sign(s.back())) s.remove_suffix(1);
  return trim(s);
}

struct LineKind {
  bool drill = false;
  bool foreign = false;
};

void add_unit(std::vector<Unit>& out, std::string_view text, bool starts, LineKind line,
              bool whole = true) {
  text = without_clause_sign(text);
  if (text.empty() || text.size() > kPracticeLineMax || !balanced(text)) return;
  // A word of two letters alone (in, da) is what a clause split left over.
  if (text.size() <= 2) return;
  Unit u;
  u.text = std::string(text);
  u.kind = kind_of(text, line.drill, line.foreign);
  u.starts_sentence = starts && whole;
  u.whole = whole;
  u.ends_sentence = ends_sentence(text);
  for (char c : text) u.keys += c != ' ' ? 1 : 0;
  out.push_back(std::move(u));
}

// How a taught line begins.
enum class Head : std::uint8_t {
  sentence,
  clause,  // after a comma that ends the line before
  open,    // in the middle of a clause of the line before: not whole
};

// The units of one taught line. `tail_open`: its last words go on into the
// next line, and are not whole either.
void add_units_of_line(std::string_view line, Head head, bool tail_open, std::vector<Unit>& out) {
  line = trim(line);
  const bool head_open = head == Head::open;
  const bool starts = head == Head::sentence;
  LineKind kind;
  const auto tokens = split_blanks(line);
  kind.foreign = std::any_of(tokens.begin(), tokens.end(), foreign_token);
  // A line mostly of drills (aq1! čp'? Stoj!) is a drill as a whole.
  std::size_t drills = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k)
    drills += drill_token(tokens[k], k > 0 && all_digits(core(tokens[k - 1]))) ? 1 : 0;
  std::vector<std::string_view> distinct;
  for (auto t : tokens)
    if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
  // Letter groups in turn all along a line (ded kik ded kik, ač ča aač čča),
  // where the course writes its words in phrases between double blanks.
  const bool phrased = line.find("  ") != std::string_view::npos;
  kind.drill = (!phrased && ((tokens.size() >= 6 && distinct.size() <= 2) ||
                             (tokens.size() >= 8 && distinct.size() <= 4))) ||
               drills * 3 >= tokens.size();
  std::vector<Span> phrases;
  for (std::size_t i = 0, start = 0; i <= line.size(); ++i) {
    if (i < line.size() && !(line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')) continue;
    if (i > start) phrases.push_back({start, i});
    while (i < line.size() && line[i] == ' ') ++i;
    start = i;
  }
  if (phrases.size() >= 2) {
    // The phrases of a line between double blanks, as the course writes
    // them. A line of syllable pairs (aga aha  dag dah) is a drill as a
    // whole, though a pair alone may look like two words.
    std::size_t paired = 0;
    for (const auto& p : phrases) {
      const auto tokens = split_blanks(line.substr(p.begin, p.end - p.begin));
      paired += syllable_paradigm(tokens, true) ? 1 : 0;
    }
    kind.drill = kind.drill || paired * 3 >= phrases.size() * 2;
    const auto phrase = [&](std::size_t k) {
      return line.substr(phrases[k].begin, phrases[k].end - phrases[k].begin);
    };
    for (std::size_t k = 0; k < phrases.size(); ++k) {
      const bool whole = !(k == 0 && head_open) && !(k + 1 == phrases.size() && tail_open);
      const auto text = phrase(k);
      // A line full of a repeated phrase ends in a piece of it (sklad sklad
      // sladka  ...  sklad sklad): not a phrase the course writes.
      if (k + 1 == phrases.size() && k > 0 &&
          std::any_of(phrases.begin(), phrases.end() - 1, [&](const Span& p) {
            const auto other = line.substr(p.begin, p.end - p.begin);
            return other.size() > text.size() && other.starts_with(text) &&
                   other[text.size()] == ' ';
          }))
        continue;
      add_unit(out, text, starts || k > 0, kind, whole);
    }
    return;
  }
  // A list of words without signs: a word repeated in it, or none of the
  // short words a sentence hardly goes without (je, v, in, na).
  const bool signs = std::any_of(line.begin(), line.end(),
                                 [](char c) { return sentence_sign(c) || clause_sign(c); });
  if (!signs && !kind.drill && tokens.size() >= 6 &&
      (distinct.size() < tokens.size() ||
       std::none_of(tokens.begin(), tokens.end(),
                    [](std::string_view t) { return t.size() <= 2; }))) {
    add_unit(out, line, starts, kind, !head_open && !tail_open);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      if (tokens[k].size() < 3 || kind_of(tokens[k], false, kind.foreign) != Kind::word) continue;
      const std::size_t before = out.size();
      add_unit(out, tokens[k], false, kind,
               !(k == 0 && head_open) && !(k + 1 == tokens.size() && tail_open));
      if (out.size() > before) out.back().listed = true;
    }
    return;
  }
  const auto sentences = sentences_of(line);
  // Words each with a full stop (šah. šah. koš. koš.) drill the full stop.
  std::size_t single = 0;
  for (const auto& s : sentences)
    single += split_blanks(line.substr(s.begin, s.end - s.begin)).size() == 1 ? 1 : 0;
  kind.drill = kind.drill || (sentences.size() >= 4 && single * 3 >= sentences.size() * 2);
  for (std::size_t s = 0; s < sentences.size(); ++s) {
    const bool first = s == 0, last = s + 1 == sentences.size();
    const auto sentence = line.substr(sentences[s].begin, sentences[s].end - sentences[s].begin);
    const auto clauses = clauses_of(sentence);
    // Clauses that a comma at the line's end leaves to go on are whole
    // clauses, but not a whole sentence.
    const bool goes_on = last && clauses.size() >= 2 && clause_sign(sentence.back());
    add_unit(out, sentence, starts || !first, kind,
             !(first && head_open) && !(last && tail_open) && !goes_on);
    if (clauses.size() < 2) continue;
    for (std::size_t c = 0; c < clauses.size(); ++c) {
      const bool whole =
          !(first && c == 0 && head_open) && !(last && c + 1 == clauses.size() && tail_open);
      add_unit(out, sentence.substr(clauses[c].begin, clauses[c].end - clauses[c].begin),
               c == 0 && (starts || !first), kind, whole);
    }
  }
}

std::vector<Unit> units_of(std::span<const std::string> taught) {
  std::vector<Unit> all;
  std::vector<bool> signed_lines(taught.size());
  for (std::size_t i = 0; i < taught.size(); ++i) signed_lines[i] = has_sentence_sign(taught[i]);
  Head head = Head::sentence;
  // The course gives most lines three times over: each is read once.
  std::unordered_set<std::string> read;
  for (std::size_t i = 0; i < taught.size(); ++i) {
    const bool tail_open = runs_on(taught, signed_lines, i);
    std::string seen_as = taught[i];
    seen_as += static_cast<char>('0' + static_cast<int>(head) * 2 + (tail_open ? 1 : 0));
    if (read.insert(std::move(seen_as)).second) add_units_of_line(taught[i], head, tail_open, all);
    const auto line = trim(taught[i]);
    head = tail_open                                   ? Head::open
           : !line.empty() && clause_sign(line.back()) ? Head::clause
                                                       : Head::sentence;
  }
  // The course repeats its phrases; each counts once.
  std::vector<Unit> out;
  std::unordered_set<std::string_view> seen;
  out.reserve(all.size());
  for (auto& u : all)
    if (seen.insert(u.text).second) out.push_back(std::move(u));
  // The views in `seen` point into `all`, which stays alive until here.
  return out;
}

// Whether `inner` stands in `outer` as whole words: a clause in its own
// sentence, a phrase cut short at the end of a line.
bool contains_words(std::string_view outer, std::string_view inner) {
  for (std::size_t pos = outer.find(inner); pos != std::string_view::npos;
       pos = outer.find(inner, pos + 1)) {
    const std::size_t end = pos + inner.size();
    if ((pos == 0 || !is_alnum(outer[pos - 1])) && (end == outer.size() || !is_alnum(outer[end])))
      return true;
  }
  return false;
}

bool overlaps(std::string_view a, std::string_view b) {
  return a.size() >= b.size() ? contains_words(a, b) : contains_words(b, a);
}

using Rng = std::mt19937_64;
using Part = PracticeText::Part;

struct Piece {
  std::string_view text;
  bool drill = false;
  bool starts_sentence = false;
  bool ends_sentence = false;
  bool listed = false;
};

// The course writes one blank after a full stop before the next sentence
// and two between phrases; a list, one between its words.
std::size_t gap(const Piece& before, const Piece& after) {
  return (before.ends_sentence && after.starts_sentence) || (before.listed && after.listed) ? 1 : 2;
}

struct Line {
  std::vector<Piece> pieces;
  std::size_t size = 0;
  std::size_t room_for(const Piece& p) const {
    return size + (pieces.empty() ? 0 : gap(pieces.back(), p)) + p.text.size();
  }
  void add(const Piece& p) {
    size = room_for(p);
    pieces.push_back(p);
  }
};

struct Packing {
  std::vector<Line> lines;  // each of a course line's length
  Line partial;             // what was left too short for one
  std::size_t keys = 0, weak = 0;
  bool better_than(const Packing& o) const {
    if (lines.size() != o.lines.size()) return lines.size() > o.lines.size();
    if (weak * o.keys != o.weak * keys) return weak * o.keys > o.weak * keys;
    return partial.size > o.partial.size;
  }
};

// Up to `count` lines from the units of `pool` (indexes into `units`), each
// at most once, none overlapping another, in random order: each line takes
// the units that fit until it is long enough.
Packing pack(const std::vector<Unit>& units, std::span<const std::size_t> pool, std::size_t count,
             Rng& rng) {
  std::vector<std::size_t> order(pool.begin(), pool.end());
  std::shuffle(order.begin(), order.end(), rng);
  // Phrases and clauses before single words, which fill what room is left.
  std::stable_partition(order.begin(), order.end(), [&](std::size_t i) {
    return units[i].text.find(' ') != std::string::npos;
  });
  std::vector<bool> taken(order.size(), false);
  std::vector<std::string_view> used;
  Packing out;
  while (out.lines.size() < count) {
    Line line;
    const std::size_t target = kPracticeLineMin + rng() % (kPracticeLineMax - kPracticeLineMin + 1);
    std::size_t keys = 0, weak = 0;
    for (std::size_t i = 0; i < order.size() && line.size < target; ++i) {
      if (taken[i]) continue;
      const Unit& u = units[order[i]];
      const Piece p{u.text, false, u.starts_sentence, u.ends_sentence, u.listed};
      if (line.room_for(p) > kPracticeLineMax) continue;
      if (std::any_of(used.begin(), used.end(),
                      [&](std::string_view t) { return overlaps(t, u.text); }))
        continue;
      line.add(p);
      taken[i] = true;
      used.push_back(u.text);
      keys += u.keys;
      weak += u.weak;
    }
    if (line.size < kPracticeLineMin) {
      out.partial = std::move(line);
      break;
    }
    out.keys += keys;
    out.weak += weak;
    out.lines.push_back(std::move(line));
  }
  return out;
}

constexpr int kPackingAttempts = 24;
// A unit counts for a weak key up to this many times the key's taught share.
constexpr double kGainCap = 4.0;

// The units richest in the weak keys that fill the lines: first those rich
// enough by themselves, then the next richest as long as the lines cannot be
// filled. Among several packings, the one with the most weak keys.
// `by_gain`: ranked by each key's own gain rather than by the share of all
// weak keys together.
Packing best_packing(const std::vector<Unit>& units, std::vector<std::size_t> pool,
                     std::size_t count, double goal, bool by_gain, Rng& rng) {
  if (by_gain)
    std::stable_sort(pool.begin(), pool.end(),
                     [&](std::size_t a, std::size_t b) { return units[a].gain > units[b].gain; });
  else
    std::stable_sort(pool.begin(), pool.end(), [&](std::size_t a, std::size_t b) {
      return units[a].weak * units[b].keys > units[b].weak * units[a].keys;
    });
  const auto dense = [&](std::size_t i) {
    if (by_gain) return units[i].gain >= kWeakShareGain;
    return units[i].weak > 0 &&
           static_cast<double>(units[i].weak) >= goal * static_cast<double>(units[i].keys);
  };
  // A handful of units at least, so that another seed can find others.
  std::size_t size = static_cast<std::size_t>(std::count_if(pool.begin(), pool.end(), dense));
  size = std::min(pool.size(), std::max<std::size_t>(size, 3 * count));
  Packing best;
  for (;;) {
    const auto top = std::span(pool).first(size);
    for (int attempt = 0; attempt < kPackingAttempts; ++attempt) {
      auto p = pack(units, top, count, rng);
      if (p.better_than(best)) best = std::move(p);
      if (best.lines.size() == count &&
          static_cast<double>(best.weak) >= goal * static_cast<double>(best.keys))
        break;
    }
    if (best.lines.size() == count || size == pool.size()) break;
    size = std::min(pool.size(), size + std::max<std::size_t>(1, size / 2));
  }
  return best;
}

// The home row of the keyboard, whose keys the course's drills hold the
// weak key between.
constexpr std::string_view kHomeRow = "asdfjkl\x9F";  // … č

// Groups of drills for `keys` as the course makes them: the key three
// times, and held between a home-row key and between the key (fff fjf jfj).
// Where the share asked for is high, the groups lean on the key itself.
std::vector<std::string> drill_groups(std::string_view keys, std::string_view taught_keys,
                                      double goal, Rng& rng) {
  std::string home;
  for (char c : kHomeRow)
    if (taught_keys.find(c) != std::string_view::npos && keys.find(c) == std::string_view::npos)
      home += c;
  std::vector<std::string> groups;
  for (char w : keys) {
    std::string partners = home;
    for (char k : keys)
      if (k != w) partners += k;
    const std::string triple(3, w);
    if (!is_letter(w)) {
      // A sign between letters, as the course drills it (k,k l.l).
      std::string letters;
      for (char h : partners)
        if (is_letter(h)) letters += h;
      for (std::size_t i = 0; i < letters.size(); ++i) {
        const char h = letters[i], g = letters[(i + 1) % letters.size()];
        groups.push_back(std::string{h, w, h, ' ', g, w, g});
      }
      if (!letters.empty()) continue;
    }
    if (partners.empty() || goal > 5.0 / 6.0) groups.push_back(triple + ' ' + triple);
    if (goal > 5.0 / 6.0) continue;
    for (char h : partners) {
      std::string g = triple + ' ' + w + h + w;
      if (goal <= 2.0 / 3.0) g += std::string(" ") + h + w + h;
      groups.push_back(std::move(g));
    }
  }
  std::shuffle(groups.begin(), groups.end(), rng);
  return groups;
}

// Fills `line` with drill groups up to a course line's length.
void fill_with_drills(Line& line, const std::vector<std::string>& groups, std::size_t& next,
                      std::size_t target) {
  if (groups.empty()) return;
  std::size_t misses = 0;
  while (line.size < target && misses < groups.size()) {
    const Piece p{groups[next % groups.size()], true};
    ++next;
    if (line.room_for(p) > kPracticeLineMax) {
      ++misses;
      continue;
    }
    misses = 0;
    line.add(p);
  }
}

std::string joined(const Line& line) {
  std::string out;
  for (std::size_t i = 0; i < line.pieces.size(); ++i) {
    if (i > 0) out.append(gap(line.pieces[i - 1], line.pieces[i]), ' ');
    out += line.pieces[i].text;
  }
  return out;
}

}  // namespace

char key_of(char ch) {
  return kKeyOf[static_cast<unsigned char>(ch)];
}

std::vector<std::string> taught_lines(const ExerciseSet& set, int number,
                                      std::span<const std::string> preceding) {
  std::vector<std::string> lines(preceding.begin(), preceding.end());
  const ExerciseSet placeholders = set.has_groups() ? ExerciseSet{} : placeholder_set();
  const int per = set.lines_per_exercise;
  for (int n = 1; n <= number; ++n) {
    if (set.has_groups() && group_of_exercise(set, n) == 0) continue;
    const auto first = static_cast<std::size_t>(first_line_of(set, n));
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

std::string taught_keys(std::span<const std::string> taught) {
  std::array<bool, 256> seen{};
  for (const auto& line : taught)
    for (char c : line)
      if (c != ' ') seen[static_cast<unsigned char>(key_of(c))] = true;
  std::string keys;
  for (unsigned code = 0; code < 256; ++code)
    if (seen[code]) keys += static_cast<char>(code);
  return keys;
}

double weak_share(std::string_view text, std::string_view weak_keys) {
  std::size_t keys = 0, weak = 0;
  for (char ch : text) {
    if (ch == ' ') continue;
    ++keys;
    weak += is_weak(ch, weak_keys) ? 1 : 0;
  }
  return keys == 0 ? 0.0 : static_cast<double>(weak) / static_cast<double>(keys);
}

PracticeText make_practice_text(std::span<const std::string> taught, std::string_view weak_keys,
                                std::uint64_t seed) {
  PracticeText out;
  const std::string known = taught_keys(taught);
  std::string keys;
  for (char ch : weak_keys) {
    const char k = key_of(ch);
    if (k != ' ' && known.find(k) != std::string::npos && keys.find(k) == std::string::npos &&
        keys.size() < kWeakKeyCount)
      keys += k;
  }
  if (keys.empty()) return out;

  // How often each key stands in the taught text.
  std::array<double, 256> base{};
  double taught_keys_count = 0, taught_weak = 0;
  for (const auto& line : taught)
    for (char c : line)
      if (c != ' ') base[static_cast<unsigned char>(key_of(c))] += 1.0;
  for (double n : base) taught_keys_count += n;
  for (char k : keys) taught_weak += base[static_cast<unsigned char>(k)];
  // Where the weak keys are already more than half the taught text (the
  // first drills of a course), twice their share is more than all: lines of
  // them alone are then the goal.
  const double goal = std::min(1.0, kWeakShareGain * taught_weak / taught_keys_count);

  auto units = units_of(taught);

  // The keys real words carry: Slovene ones first; a text in another
  // language only for a key that no Slovene word has (w, x, y, q).
  std::string carried, foreign_only;
  for (char k : keys) {
    const auto carries = [&](Kind kind) {
      return std::any_of(units.begin(), units.end(), [&](const Unit& u) {
        return u.kind == kind &&
               std::any_of(u.text.begin(), u.text.end(), [&](char c) { return key_of(c) == k; });
      });
    };
    if (carries(Kind::word))
      carried += k;
    else if (carries(Kind::foreign))
      foreign_only += k;
  }
  std::string word_keys = carried + foreign_only;
  std::string drill_keys;
  for (char k : keys)
    if (word_keys.find(k) == std::string::npos) drill_keys += k;

  // A key no word carries gets lines of drills in proportion.
  const std::size_t drill_lines =
      drill_keys.empty() ? 0 : (3 * drill_keys.size() + keys.size() - 1) / keys.size();
  Rng rng(seed);

  std::vector<Line> lines;
  if (drill_lines < 3) {
    std::vector<std::size_t> pool, pieces;
    for (std::size_t i = 0; i < units.size(); ++i) {
      const Unit& u = units[i];
      const bool foreign_ok =
          u.kind == Kind::foreign && std::any_of(u.text.begin(), u.text.end(), [&](char c) {
            return foreign_only.find(key_of(c)) != std::string::npos;
          });
      if (u.kind != Kind::word && !foreign_ok) continue;
      (u.whole ? pool : pieces).push_back(i);
    }
    // Units weighed by the keys words carry: a drilled key does not pull.
    // Each key by its own share, so that a rare weak key is drilled beside a
    // common one (ž beside e); up to a point, so that one key does not take
    // the lines alone.
    for (auto& u : units) {
      u.weak = 0;
      std::array<std::size_t, kWeakKeyCount> count{};
      for (char c : u.text) {
        const auto k = word_keys.find(key_of(c));
        if (c == ' ' || k == std::string::npos || k >= count.size()) continue;
        ++u.weak;
        ++count[k];
      }
      u.gain = 0;
      for (std::size_t k = 0; k < word_keys.size() && k < count.size(); ++k) {
        const double share = static_cast<double>(count[k]) / static_cast<double>(u.keys);
        const double taught_share =
            base[static_cast<unsigned char>(word_keys[k])] / taught_keys_count;
        u.gain += std::min(kGainCap, share / taught_share);
      }
      u.gain /= static_cast<double>(word_keys.size());
    }
    const double word_goal =
        goal * static_cast<double>(word_keys.size()) / static_cast<double>(keys.size());
    const std::size_t count = 3 - drill_lines;
    const auto meets = [&](const Packing& p) {
      return p.lines.size() == count &&
             static_cast<double>(p.weak) >= word_goal * static_cast<double>(p.keys);
    };
    // Every weak key drilled where that keeps their share; otherwise the
    // share first.
    auto packing = best_packing(units, pool, count, word_goal, word_keys.size() > 1, rng);
    if (!meets(packing) && word_keys.size() > 1) {
      auto shared = best_packing(units, pool, count, word_goal, false, rng);
      if (shared.better_than(packing)) packing = std::move(shared);
    }
    // A running text's first lines give few whole sentences: the words cut
    // off at a line's ends are still better practice than drills.
    if (packing.lines.size() < count && !pieces.empty()) {
      pool.insert(pool.end(), pieces.begin(), pieces.end());
      auto more = best_packing(units, pool, count, word_goal, false, rng);
      if (more.better_than(packing)) packing = std::move(more);
    }
    lines = std::move(packing.lines);
    if (lines.size() < count && !packing.partial.pieces.empty())
      lines.push_back(std::move(packing.partial));
  }

  // Drills for the keys no word carries, and where the words are too few to
  // fill the lines, for every weak key.
  const auto groups = drill_groups(
      drill_keys.empty() || lines.size() + drill_lines < 3 ? keys : drill_keys, known, goal, rng);
  std::size_t next = 0;
  if (!lines.empty() && lines.back().size < kPracticeLineMin)
    fill_with_drills(lines.back(), groups, next,
                     kPracticeLineMin + rng() % (kPracticeLineMax - kPracticeLineMin + 1));
  while (lines.size() < 3) {
    Line line;
    fill_with_drills(line, groups, next,
                     kPracticeLineMin + rng() % (kPracticeLineMax - kPracticeLineMin + 1));
    if (line.size < kPracticeLineMin) return PracticeText{};
    lines.push_back(std::move(line));
  }

  std::string all;
  for (std::size_t i = 0; i < 3; ++i) {
    out.lines[i] = joined(lines[i]);
    for (const auto& p : lines[i].pieces) out.parts[i].push_back({std::string(p.text), p.drill});
    all += out.lines[i];
  }
  out.weak_share_met = weak_share(all, keys) >= goal;
  return out;
}

}  // namespace drux::content
