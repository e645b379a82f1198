// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/practice_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/exercise_file_reader.h"
#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "programs/profiles.h"
#include "session/profile.h"

namespace drux::test {
namespace {

// A code page 852 literal as a string of its own (made by a call: clang
// must not fold it into a constant).
std::string str(std::string_view text) {
  return std::string(text);
}

TEST(PracticeKeys, OneKeyTypesACapitalAndItsSmallLetter) {
  // Each character of the first text and the key that types it, below it.
  const std::string_view from = "FČŠŽĆĐŁĽŹÄfčß,1 "_cp;
  const std::string_view key = "fčšžćđłľźäfčß,1 "_cp;
  // Code page 852 holds each character in one byte, so equal sizes mean position i of one text
  // lines up with position i of the other. A UTF-8 literal would break this, since Č takes two
  // bytes there.
  ASSERT_EQ(from.size(), key.size());
  for (std::size_t i = 0; i < from.size(); ++i) EXPECT_EQ(content::key_of(from[i]), key[i]) << i;
}

TEST(TaughtKeys, EveryKeyOfTheTextOnceInCodeOrderBlanksAside) {
  // The capitals F and Č must fold into f and č, the repeated j and a must count once, and the
  // element of blanks alone must add nothing.
  const std::vector<std::string> taught = {str("Fja Ča, ja"_cp), "  ", "1 f"};
  // , 1 a f j č: č is 0x9F, after the ASCII keys.
  EXPECT_EQ(content::taught_keys(taught), str(",1afj"_cp) + str("č"_cp));
  EXPECT_EQ(content::taught_keys({}), "");
}

// --- Where the learner stands ------------------------------------------

std::vector<std::string> course1(int exercise) {
  return content::taught_lines(programs::drux_profile().make_exercises(), exercise);
}

std::vector<std::string> course2(int exercise) {
  const auto first = programs::drux_profile().make_exercises();
  // Passing exercise_count asks for the course to its end. The result goes in below as the third
  // argument, which puts these lines ahead of the second course's own.
  const auto whole = content::taught_lines(first, first.exercise_count);
  return content::taught_lines(programs::drux2_profile().make_exercises(), exercise, whole);
}

std::vector<std::string> file(const char* name, int exercise) {
  // Binary mode keeps the bytes as they are stored, carriage returns included, for the reader to
  // split. A file that cannot be opened raises no error here and simply gives empty bytes.
  std::ifstream in(std::filesystem::path(DRUX_SOURCE_DIR) / "data/ZVK/VAJE" / name,
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The set starts out filled with placeholders and the file is read over them. Exercises the file
  // does not supply therefore stay placeholders, which taught_lines has to leave out.
  auto set = content::placeholder_set();
  content::read_exercise_file(set, bytes);
  return content::taught_lines(set, exercise);
}

TEST(TaughtLines, TheCourseUpToTheExerciseAfterWhatItContinues) {
  const auto set = programs::drux_profile().make_exercises();
  const auto two = content::taught_lines(set, 2);
  ASSERT_EQ(two.size(), 6u);
  EXPECT_EQ(two.front(), set.line(1));
  EXPECT_EQ(two.back(), set.line(6));
  // The closing record after the last lesson group is no exercise taught.
  const auto all = content::taught_lines(set, set.exercise_count);
  EXPECT_EQ(all.size(), 600u);
  EXPECT_EQ(all.back(), set.line(600));

  const auto second = course2(1);
  ASSERT_EQ(second.size(), 603u);
  EXPECT_EQ(std::vector(second.begin(), second.begin() + 600), all);
  EXPECT_EQ(second.back(), programs::drux2_profile().make_exercises().line(3));
}

TEST(TaughtLines, AnExerciseFileUpToTheExerciseWithoutItsPlaceholders) {
  auto file = content::placeholder_set();
  content::read_exercise_file(file,
                              "0 = 2 Dve vaji\r\nVaja 1\r\nena dva\r\ntri\r\nstiri\r\n"
                              "Vaja 2\r\npet\r\nsest\r\nsedem\r\n");
  EXPECT_EQ(content::taught_lines(file, 1), (std::vector<std::string>{"ena dva", "tri", "stiri"}));
  // Asking for exercise 100 of a file with two must stop at the last line read, with no
  // placeholder text after "sedem".
  EXPECT_EQ(content::taught_lines(file, 100),
            (std::vector<std::string>{"ena dva", "tri", "stiri", "pet", "sest", "sedem"}));
}

// --- What every practice must be ---------------------------------------

bool alnum(char c) {
  // The cast matters because char may be signed: a letter such as č (0x9F) would otherwise be a
  // negative number before it is looked up.
  const char32_t u = cp852::to_unicode(static_cast<std::uint8_t>(c));
  return (u >= U'0' && u <= U'9') || (u >= U'a' && u <= U'z') || (u >= U'A' && u <= U'Z') ||
         (u >= 0xC0 && u <= 0x17F);
}

// Whether `inner` stands in `outer` as whole words.
bool in_words(std::string_view outer, std::string_view inner) {
  // A hit inside a longer word does not end the search, which goes on one character later. For
  // "lad" in "sklad lad", the hit at 2 fails because k stands before it, and the one at 6
  // succeeds: a blank before, the end of the text after.
  for (auto pos = outer.find(inner); pos != std::string_view::npos;
       pos = outer.find(inner, pos + 1)) {
    const auto end = pos + inner.size();
    if ((pos == 0 || !alnum(outer[pos - 1])) && (end == outer.size() || !alnum(outer[end])))
      return true;
  }
  return false;
}

// `open` is a stack of marks still to be closed. One character both opens and closes a quotation,
// so a quote closes only when a quote is on top and opens otherwise. In ("a)" the bracket closes
// while the quote is on top, which returns false at once.
bool balanced(std::string_view text) {
  std::string open;
  for (char c : text) {
    if (c == '"') {
      if (!open.empty() && open.back() == '"')
        open.pop_back();
      else
        open += c;
    }
    if (c == '(') open += c;
    if (c == ')') {
      if (open.empty() || open.back() != '(') return false;
      open.pop_back();
    }
  }
  return open.empty();
}

// Closing quotes and brackets are peeled off first, so that "Ali še deluje?" counts as ending in
// its question mark even with the quote behind it. A part made of nothing else comes out empty and
// ends no sentence.
bool ends_sentence(std::string_view part) {
  while (!part.empty() && (part.back() == '"' || part.back() == ')')) part.remove_suffix(1);
  return !part.empty() && (part.back() == '.' || part.back() == '!' || part.back() == '?');
}

// The lines are pooled into one text before measuring, so a long line weighs more than a short
// one. Both sides of the comparison in check_practice go through here and are measured alike.
double share_of(const std::vector<std::string>& lines, std::string_view keys) {
  std::string all;
  for (const auto& l : lines) all += l + " ";
  return content::weak_share(all, keys);
}

// The rules every practice keeps, whatever the place and the keys.
void check_practice(const content::PracticeText& p, const std::vector<std::string>& taught,
                    std::string_view keys) {
  // These are characters, not keys: a capital must have been taught itself, and its small letter
  // does not stand in for it.
  std::set<char> taught_chars;
  for (const auto& l : taught) taught_chars.insert(l.begin(), l.end());
  std::vector<std::string> units;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& line = p.lines[i];
    SCOPED_TRACE(cp852::to_utf8(line));
    // Empty lines fail here, so check_practice suits only practices that were really made. The
    // test of keys that were not taught therefore makes its own checks.
    EXPECT_GE(line.size(), 55u);
    EXPECT_LE(line.size(), 76u);
    for (char c : line) EXPECT_TRUE(taught_chars.count(c)) << "untaught " << int(c);
    // The parts, joined as the course joins them, are the line: two blanks
    // between phrases, one after a full stop or between the words of a list.
    const auto& parts = p.parts[i];
    // A fatal assertion in this helper leaves only the helper. The calling test goes on, with the
    // failure recorded.
    ASSERT_FALSE(parts.empty());
    // `at` is the offset in the line up to which parts and blanks have been matched. It must land
    // exactly on the line's end once the last part is passed.
    std::size_t at = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const auto& text = parts[k].text;
      if (k > 0) {
        const auto& prev = parts[k - 1].text;
        // The second comparison runs only if a blank stands at `at`, so `at + 1` cannot pass the
        // end of the line, where compare would throw.
        const bool one = line.compare(at, 1, " ") == 0 && line.compare(at + 1, 1, " ") != 0;
        // Neighbours count as a word list only if both are single words and the later one is no
        // drill. "las" followed by "klas" may thus stand one blank apart, while a phrase of
        // several words needs two.
        const bool list = prev.find(' ') == std::string::npos &&
                          text.find(' ') == std::string::npos && !parts[k].drill;
        if (one) {
          EXPECT_TRUE(ends_sentence(prev) || list) << cp852::to_utf8(prev);
        } else {
          EXPECT_EQ(line.compare(at, 2, "  "), 0);
        }
        at += one ? 1 : 2;
      }
      // Fatal, because after a mismatch `at` would point at the wrong place and each later part
      // would fail for no reason of its own.
      ASSERT_EQ(line.compare(at, text.size(), text), 0) << cp852::to_utf8(text);
      at += text.size();
      EXPECT_TRUE(balanced(text)) << cp852::to_utf8(text);
      // Drills are made up rather than taken from the course, so they are spared both the search
      // in the taught lines and the check for repeats.
      if (parts[k].drill) continue;
      // The whole unit must stand within one taught line. A piece put together across a line end
      // fails, even if the course's text reads on that way.
      EXPECT_TRUE(std::any_of(taught.begin(), taught.end(),
                              [&](const std::string& l) { return in_words(l, text); }))
          << "not a piece of a taught line: " << cp852::to_utf8(text);
      units.push_back(text);
    }
    EXPECT_EQ(at, line.size());
  }
  // No unit twice, nor one inside another (a clause with its sentence).
  for (std::size_t a = 0; a < units.size(); ++a)
    for (std::size_t b = a + 1; b < units.size(); ++b) {
      // Two units of equal length still give one of each, and a text stands in itself as whole
      // words, so this one comparison catches plain repeats as well as a clause inside its
      // sentence.
      const auto& longer = units[a].size() >= units[b].size() ? units[a] : units[b];
      const auto& shorter = units[a].size() >= units[b].size() ? units[b] : units[a];
      EXPECT_FALSE(in_words(longer, shorter))
          << cp852::to_utf8(units[a]) << " | " << cp852::to_utf8(units[b]);
    }
  // The flag says whether the weak keys have twice their taught share, or
  // where that is more than all, the whole of the lines.
  const std::vector<std::string> lines(p.lines.begin(), p.lines.end());
  // With a taught share of 0.1 the lines need 0.2. With 0.6 the double would be 1.2, which no text
  // can reach, so the bound becomes 1.0. The flag must agree both ways: it may neither claim too
  // much nor too little.
  EXPECT_EQ(p.weak_share_met, share_of(lines, keys) >= std::min(1.0, 2.0 * share_of(taught, keys)))
      << share_of(lines, keys) << " against " << share_of(taught, keys);
}

// Weak keys as a learner might have them: one, two or three of the keys
// taught, letters mostly.
std::vector<std::string> weak_key_sets(const std::vector<std::string>& taught, std::uint64_t seed) {
  const std::string keys = content::taught_keys(taught);
  std::string letters;
  for (char k : keys)
    if (alnum(k) && !(k >= '0' && k <= '9')) letters += k;
  // The generator is seeded by the caller, so the same lines and seed give the same sets and a
  // failure can be run again.
  std::mt19937_64 rng(seed);
  std::vector<std::string> sets;
  // Bounding the count by the number of letters lets the drawing loop end, since it needs that
  // many different keys. Where no letters are taught, no sets come back at all.
  for (std::size_t count = 1; count <= std::min<std::size_t>(3, letters.size()); ++count) {
    std::string set;
    while (set.size() < count) {
      // Only the third key of the largest set may come from all the keys, digits and signs
      // included, in about one try of three. That draw may still yield a letter, and a key already
      // in the set is drawn again.
      const bool sign = count == 3 && set.size() == 2 && rng() % 3 == 0;
      const char k = sign ? keys[rng() % keys.size()] : letters[rng() % letters.size()];
      if (set.find(k) == std::string::npos) set += k;
    }
    sets.push_back(set);
  }
  return sets;
}

// `what` names the place in failure messages and is also hashed into its seed, so renaming a place
// changes the keys and lines tried there.
struct Place {
  std::string what;
  std::vector<std::string> taught;
};

std::vector<Place> places() {
  std::vector<Place> out;
  for (int n : {1,  7,  12,  20,  23,  24,  25,  28,  31,  37,  49,  56,  64, 75,
                84, 96, 104, 118, 124, 135, 144, 157, 164, 176, 185, 194, 200})
    out.push_back({"DRUX " + std::to_string(n), course1(n)});
  // The taught lines at these places include the whole first course, so even exercise 1 has 603
  // lines to choose from.
  for (int n : {1, 3, 7, 17, 26, 30, 41, 45, 57, 64, 73, 79, 92, 107, 114, 125, 131, 136})
    out.push_back({"DRUX2 " + std::to_string(n), course2(n)});
  for (int n : {1, 2, 5, 13, 26})
    out.push_back({"BERILO " + std::to_string(n), file("BERILO.TXT", n)});
  for (int n : {1, 10, 40, 100})
    out.push_back({"BESEDE " + std::to_string(n), file("BESEDE.TXT", n)});
  for (int n : {1, 13, 48, 90}) out.push_back({"TIPKE " + std::to_string(n), file("TIPKE.TXT", n)});
  for (int n : {20, 53}) out.push_back({"STEVILKE " + std::to_string(n), file("STEVILKE.TXT", n)});
  return out;
}

TEST(PracticeText, EveryRuleAtPlacesOfBothCoursesAndAnExerciseFile) {
  int practices = 0, met = 0, word_practices = 0, word_met = 0;
  for (const auto& place : places()) {
    ASSERT_FALSE(place.taught.empty()) << place.what;
    // The standard fixes std::hash only within one run, so another library may draw other weak
    // keys here. The trace below names the keys in use.
    std::uint64_t seed = std::hash<std::string>{}(place.what);
    for (const auto& keys : weak_key_sets(place.taught, seed)) {
      SCOPED_TRACE(place.what + ", keys " + cp852::to_utf8(keys));
      const auto p = content::make_practice_text(place.taught, keys, seed);
      check_practice(p, place.taught, keys);
      ++practices;
      met += p.weak_share_met ? 1 : 0;
      // True only if none of the three lines holds a drill. Such practices are counted a second
      // time, on their own.
      const bool words = std::none_of(p.parts.begin(), p.parts.end(), [](const auto& parts) {
        return std::any_of(parts.begin(), parts.end(), [](const auto& q) { return q.drill; });
      });
      word_practices += words ? 1 : 0;
      word_met += words && p.weak_share_met ? 1 : 0;
      // Another seed, other lines; the same seed, the same lines.
      EXPECT_NE(content::make_practice_text(place.taught, keys, seed + 1).lines, p.lines);
      EXPECT_EQ(content::make_practice_text(place.taught, keys, seed).lines, p.lines);
    }
  }
  // Chosen for their share of the weak keys: most practices reach twice the
  // taught share, the rest say they do not.
  EXPECT_GE(met * 10, practices * 7) << met << " of " << practices;
  // Seven in ten, in whole numbers: 100 practices need 70. The separate count keeps practices with
  // drills from making up for word practices that miss the share.
  EXPECT_GE(word_met * 10, word_practices * 7) << word_met << " of " << word_practices;
}

// --- The rules, each on a text that shows it ---------------------------

// Lines written in UTF-8 here, in code page 852 as the programs hold them.
std::vector<std::string> cp_lines(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> out;
  for (auto l : utf8) out.push_back(cp852::from_utf8(l));
  return out;
}
std::string in_cp852(std::string_view utf8) {
  return cp852::from_utf8(utf8);
}

std::vector<std::string> parts_of(const content::PracticeText& p, bool drills) {
  // The texts are copied, so the result stays valid when the practice passed in was a temporary,
  // as some tests do.
  std::vector<std::string> out;
  for (const auto& parts : p.parts)
    for (const auto& part : parts)
      if (part.drill == drills) out.push_back(part.text);
  return out;
}

// Every unit the practices of many seeds use.
std::set<std::string> units_used(const std::vector<std::string>& taught, std::string_view keys) {
  // A unit missing from this set was used by none of the 40 seeds, which is what the tests for
  // forbidden pieces rely on. Each practice is also put through the general rules on the way.
  std::set<std::string> out;
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    const auto p = content::make_practice_text(taught, keys, seed);
    check_practice(p, taught, keys);
    for (auto& u : parts_of(p, false)) out.insert(u);
  }
  return out;
}

TEST(PracticeText, ASentenceCutByALineEndIsNoUnitWhileWholeOnesFillTheLines) {
  const auto taught =
      cp_lines({"mama je kuhala juho. oče je bral knjigo. brat je risal mačko. sestra je pela",
                "pesem o zimi. dedek je sedel na klopi. babica je pletla nogavice.",
                "mačka je lovila miši. ptice so pele na vrtu. sonce je sijalo nad vasjo.",
                "otroci so se igrali na travniku, veter je pihal čez polje, reka je tekla.",
                "zvečer smo sedeli pred hišo, gledali zvezde in poslušali murne."});
  const auto used = units_used(taught, "e");
  // One blank after a full stop before the next sentence, as the course
  // writes them.
  bool one_blank = false;
  for (std::uint64_t seed = 0; seed < 10; ++seed)
    for (const auto& line : content::make_practice_text(taught, "e", seed).lines)
      for (std::size_t i = 0; i + 2 < line.size(); ++i)
        one_blank = one_blank || (line[i] == '.' && line[i + 1] == ' ' && line[i + 2] != ' ');
  EXPECT_TRUE(one_blank);
  // This is the start of a sentence that ends on the next line, and "pesem o zimi." is its other
  // half. Both stand whole in a taught line, so check_practice alone would let them through.
  EXPECT_FALSE(used.count(in_cp852("sestra je pela")));
  EXPECT_FALSE(used.count(in_cp852("pesem o zimi.")));
  // Clauses without the comma that ends them; the last keeps its full stop.
  EXPECT_TRUE(used.count(in_cp852("veter je pihal čez polje")) ||
              used.count(in_cp852("reka je tekla.")));
  for (const auto& u : used) EXPECT_NE(u.back(), ',') << u;
}

TEST(PracticeText, APhraseCutShortAtTheLineEndIsNoUnit) {
  const auto taught =
      cp_lines({"sklad sklad sladka sladka  kajak kajak lajal lajal  sklad sklad sladka",
                "čas čas čaka čaka  čakaj čakaj čakal čakal  čas čas čaka čaka  čakaj čakaj",
                "ladja ladja skala skala  klada klada dlaka dlaka  ladja ladja skala skala",
                "lahka ladja  gladka skala  lahka halja  gladka fasada  lahka ladja"});
  const auto used = units_used(taught, "ks");
  // Which phrases are picked depends on the seeds, so either will do. This shows that whole
  // phrases are used, and that the absences below do not come from an empty set.
  EXPECT_TRUE(used.count("sklad sklad sladka sladka") || used.count("kajak kajak lajal lajal"));
  // The set is searched for the exact unit, so the full phrase "sklad sklad sladka sladka" does
  // not count as this shortened one.
  EXPECT_FALSE(used.count("sklad sklad sladka"));
  EXPECT_FALSE(used.count(in_cp852("čakaj čakaj")));
}

TEST(PracticeText, QuotationsBracketsAndOrdinalsStayWithTheirSentence) {
  const auto taught = cp_lines(
      {"\"Ali še deluje?\" je vprašala. Dedek si je nataknil očala in se nasmehnil.",
       "\"Poskusi, pa boš videla.\" Maja je vstavila list papirja v stroj.",
       "Triglav (2864 m) je najvišja gora. Prešeren (živel je v Vrbi, Kranju) je pesnik.",
       "Novo leto praznujemo 1. januarja. Vlak odpelje ob 9.40, v Ljubljano pride ob 12.14.",
       "Na steni piše: \"Deset minut na dan je več kot ura v nedeljo.\"",
       "Vsak dan ena vrstica. Natančnost je prva, hitrost pride za njo.",
       // A quotation that runs over three lines.
       "\"Z vsemi desetimi prsti,\" je rekel",
       "dedek, \"in brez gledanja na tipke. Ko sem bil mlad, smo vadili dan za",
       "dnem, najprej samo osnovno vrsto.\" \"Kaj pa, če si se zmotil?\" \"Potem"});
  // Each key drawn to the units it stands in.
  std::set<std::string> used;
  // merge gathers the units of all five key choices into one set, and each choice goes through the
  // 40 seeds of units_used.
  for (std::string_view keys : {"?", "(", "1", "\"", "vr"}) used.merge(units_used(taught, keys));
  for (const auto& u : used) {
    SCOPED_TRACE(cp852::to_utf8(u));
    EXPECT_TRUE(balanced(u));
    EXPECT_NE(u, "januarja.");
    EXPECT_NE(u, "Novo leto praznujemo 1.");
  }
  // The question mark inside the quotation must not end the unit, because the sentence runs on
  // with "je vprašala."
  EXPECT_TRUE(used.count(in_cp852("\"Ali še deluje?\" je vprašala.")));
  // So few lines that pieces cut at the line ends are taken too: still none
  // with a quotation left open.
  const auto quotation =
      cp_lines({"\"Z vsemi desetimi prsti,\" je rekel",
                "dedek, \"in brez gledanja na tipke. Ko sem bil mlad, smo vadili dan za",
                "dnem, najprej samo osnovno vrsto.\" \"Kaj pa, če si se zmotil?\" \"Potem",
                "sem začel znova. Napake na papirju ne moreš izbrisati, zato se naučiš"});
  for (const auto& u : units_used(quotation, "\"")) EXPECT_TRUE(balanced(u)) << cp852::to_utf8(u);
  // The full stop after 1 belongs to the ordinal, so the sentence must come through in one piece.
  // The loop above refuses its two halves.
  EXPECT_TRUE(used.count(in_cp852("Novo leto praznujemo 1. januarja.")));
  // The comma inside the brackets must not split the sentence into clauses, which would leave a
  // bracket open.
  EXPECT_TRUE(used.count(in_cp852("Prešeren (živel je v Vrbi, Kranju) je pesnik.")));
}

TEST(PracticeText, NoDrillNorSyllableWhereAWordCarriesTheKey) {
  const auto taught =
      cp_lines({"fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj",
                "fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf",
                "aja dkd fčf aka dčd fjf ača djd fkf aja dkd fčf aka dčd fjf ača djd fkf",
                "sad saf saj sak sal sač  sad saf saj sak sal sač  sad saf saj sak sal sač",
                "das daf daj dak dal dač  fas fad faj fak fal fač  das daf daj dak dal dač",
                "fasada fasada alfa alfa  faks faks kača kača  fasada fasada alfa alfa",
                "gladka fasada  lahka ladja  sladka salsa  jaka skala  sladka ajda",
                "kdaj dala  saj dala  kdaj dal  saj dal  kdaj dala  saj dala  kdaj dal",
                "fant je fotografiral fazana  fižol je fin  fige so sladke  fant ima frača",
                "France je fizik  fina moka  flavta je glasbilo  tete fotografirajo",
                "fasada je lepa  veliki fazani  sveža fižolova juha  kava s figami"});
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    const auto p = content::make_practice_text(taught, "f", seed);
    check_practice(p, taught, "f");
    // The lines hold plenty of drills with f, but also words with f, so no drill may be made for
    // it.
    EXPECT_TRUE(parts_of(p, true).empty());
    // The match is by whole words: "fas" is refused on its own but not within "fasada", where a
    // letter follows it.
    for (const auto& u : parts_of(p, false))
      for (std::string_view drill : {"fjf", "fkf", "fas", "faj", "daf", "fff"})
        EXPECT_FALSE(in_words(u, drill)) << cp852::to_utf8(u);
  }
}

TEST(PracticeText, AKeyNoWordCarriesIsDrilledWithTheHomeRow) {
  // g stands only in drills; a, s, l in words too.
  const auto taught =
      cp_lines({"ggg hhh ggg hhh ggg hhh ggg hhh ggg hhh ggg hhh ggg hhh ggg hhh ggg hhh",
                "las las klas klas  sad sad čas čas  las las klas klas  sad sad čas čas",
                "ladja ladja skala skala  klada klada dlaka dlaka  ladja ladja skala",
                "sklad sklad sladka sladka  kajak kajak lajal lajal  sklad sklad sladka",
                "lahka ladja  sladka salsa  jaka skala  sladka ajda  saj daj čaj",
                "kača čaka  kačjak čaka  kača čaka  kačjak čaka  kača čaka  kačjak čaka"});
  // Converted first because the loop below compares single bytes, and č is one byte only in the
  // code page.
  const std::string home = in_cp852("asdfjklč");
  for (std::uint64_t seed = 0; seed < 10; ++seed) {
    const auto p = content::make_practice_text(taught, "g", seed);
    // Home includes f, which these lines do not teach, so it is the rule on untaught characters in
    // here that keeps f out of the drills.
    check_practice(p, taught, "g");
    const auto drills = parts_of(p, true);
    ASSERT_FALSE(drills.empty());
    for (const auto& d : drills)
      for (char c : d) EXPECT_TRUE(c == ' ' || c == 'g' || home.find(c) != std::string::npos);
    EXPECT_TRUE(p.weak_share_met);
    // With a key words carry beside it, the words are practised for it.
    const auto both = content::make_practice_text(taught, "gl", seed);
    check_practice(both, taught, "gl");
    // Adding l, which words such as "klas" carry, must bring words back into the practice even
    // though g still has none.
    EXPECT_FALSE(parts_of(both, false).empty());
    EXPECT_TRUE(parts_of(content::make_practice_text(taught, "a", seed), true).empty());
  }
}

TEST(PracticeText, WhereOnlyDrillsAreTaughtTheyAreMadeAsTheCourseMakesThem) {
  for (int n : {1, 2, 7, 11, 17, 23}) {
    const auto taught = course1(n);
    const std::string keys = content::taught_keys(taught);
    // The exercise number seeds the choice of weak keys, while the practice itself is made with
    // the fixed seed 7.
    for (const auto& weak : weak_key_sets(taught, static_cast<std::uint64_t>(n))) {
      SCOPED_TRACE("DRUX " + std::to_string(n) + ", keys " + cp852::to_utf8(weak));
      const auto p = content::make_practice_text(taught, weak, 7);
      check_practice(p, taught, weak);
      EXPECT_TRUE(parts_of(p, false).empty());
      // Letter groups of three, each with a weak key: fff, fjf, jfj.
      for (const auto& d : parts_of(p, true)) {
        std::size_t start = 0;
        // The index runs one past the last character, so the end of the text closes the last group
        // as a blank would. In "fff fjf" the groups close at 3 and at 7, the size.
        for (std::size_t i = 0; i <= d.size(); ++i) {
          if (i < d.size() && d[i] != ' ') continue;
          // Two blanks in a row leave an empty group, which is skipped rather than measured
          // against the length of three.
          if (i == start) {
            start = i + 1;
            continue;
          }
          const auto group = d.substr(start, i - start);
          EXPECT_EQ(group.size(), 3u) << cp852::to_utf8(group);
          EXPECT_NE(group.find_first_of(weak), std::string::npos) << cp852::to_utf8(group);
          start = i + 1;
        }
      }
      const std::vector<std::string> lines(p.lines.begin(), p.lines.end());
      // Twice the taught share is demanded only where it fits within the whole. Beyond that the
      // bound is 1.0, which a group such as fjf misses for f alone, so only the flag's agreement
      // is checked, in check_practice.
      if (2 * share_of(taught, weak) <= 1.0) {
        EXPECT_TRUE(p.weak_share_met);
      }
    }
  }
}

TEST(PracticeText, FewWordsTaughtAreEachUsedOnceAndDrillsCompleteTheLines) {
  const auto taught = course1(25);
  const auto p = content::make_practice_text(taught, "a", 3);
  check_practice(p, taught, "a");
  // Both kinds must appear: the words taught by exercise 25 are used, and as check_practice allows
  // no unit twice, drills have to fill the rest.
  EXPECT_FALSE(parts_of(p, false).empty());
  EXPECT_FALSE(parts_of(p, true).empty());
}

TEST(PracticeText, ASharTheTaughtTextCannotGiveIsToldNotPaddedWithDrills) {
  // The three commonest letters are over a third of the course's text: no
  // phrase has twice that.
  const auto taught = course1(100);
  const std::string weak = "aej";
  // Guards the premise of the test: a share above 0.3 puts the goal above 0.6. If the course
  // changed and this no longer held, the expectations below would mean nothing.
  ASSERT_GT(share_of(taught, weak), 0.3);
  for (std::uint64_t seed = 0; seed < 5; ++seed) {
    const auto p = content::make_practice_text(taught, weak, seed);
    check_practice(p, taught, weak);
    EXPECT_FALSE(p.weak_share_met);
    EXPECT_TRUE(parts_of(p, true).empty());
    const std::vector<std::string> lines(p.lines.begin(), p.lines.end());
    // Falling short of double is allowed, but the lines must still be richer in the weak keys than
    // the taught text.
    EXPECT_GT(share_of(lines, weak), share_of(taught, weak));
  }
}

TEST(PracticeText, ForeignWordsOnlyForTheLettersSloveneLacks) {
  const auto taught = course2(70);
  for (std::uint64_t seed = 0; seed < 5; ++seed) {
    // For a and e, which ordinary words carry, no unit may hold w, x, y, q or an apostrophe. With
    // w as the weak key the same taught lines must supply such words, without drills.
    for (const auto& u : parts_of(content::make_practice_text(taught, "ae", seed), false))
      EXPECT_EQ(u.find_first_of("wxyqWXYQ'"), std::string::npos) << cp852::to_utf8(u);
    const auto w = content::make_practice_text(taught, "w", seed);
    check_practice(w, taught, "w");
    EXPECT_TRUE(parts_of(w, true).empty());
    EXPECT_TRUE(w.weak_share_met);
  }
}

TEST(PracticeText, NoWeakKeyTaughtGivesNoLines) {
  const auto taught = cp_lines({"fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj"});
  // Three ways to have nothing to practise: no key at all, a key these lines do not teach, and the
  // blank, which does not count as a key.
  for (std::string_view keys : {"", "q", " "}) {
    const auto p = content::make_practice_text(taught, keys, 1);
    for (const auto& line : p.lines) EXPECT_EQ(line, "");
    EXPECT_FALSE(p.weak_share_met);
  }
  // With nothing taught even an ordinary letter gives an empty line. The lines still exist, so
  // taking the first one is valid.
  EXPECT_EQ(content::make_practice_text({}, "a", 1).lines[0], "");
}

}  // namespace
}  // namespace drux::test
