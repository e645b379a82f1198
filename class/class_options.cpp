// SPDX-License-Identifier: GPL-3.0-or-later
#include "class/class_options.h"

#include <cctype>
#include <charconv>

#include "stats/history.h"

namespace drux::classroom {
namespace {

// Succeeds only if the entire text is one decimal integer that fits an int: from_chars stops at
// the first character it can't use, so the end pointer has to reach the end of the text. "12a", "
// 12", "+12" and an overflowing number fail, while "-5" passes and is left to the caller's range
// check. On failure out may already hold the leading digits.
bool whole(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// Takes year-month-day with zero padding, exactly ten characters, or day.month.year with padding
// optional. "2026-9-1" misses the first form and has no dots for the second, so it yields nullopt.
std::optional<long> parse_date(std::string_view text) {
  int y = 0, m = 0, d = 0;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    if (!whole(text.substr(0, 4), y) || !whole(text.substr(5, 2), m) ||
        !whole(text.substr(8, 2), d))
      return std::nullopt;
  } else {
    // For "1.9.2026" a is 1 and b is 3, which cuts out "1", "9" and "2026". With fewer than two
    // dots b is npos, so testing b alone covers both.
    const auto a = text.find('.');
    const auto b = a == std::string_view::npos ? a : text.find('.', a + 1);
    if (b == std::string_view::npos || !whole(text.substr(0, a), d) ||
        !whole(text.substr(a + 1, b - a - 1), m) || !whole(text.substr(b + 1), y))
      return std::nullopt;
  }
  if (y < 1980 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const long day = stats::day_number({d, m, y});
  // 31.2. is no date: it would come back as another day.
  const auto back = stats::date_of_day(day);
  // The year needs no comparison: December has 31 days, so a day of at most 31 can't spill into
  // the next year.
  if (back.day != d || back.month != m) return std::nullopt;
  return day;
}

// Expects the arguments without the program's name, since whatever lacks a leading "--" becomes a
// folder. Parsing stops at the first bad argument with p.error set and the earlier options already
// stored. A repeated option keeps its last value, whereas folders accumulate.
Parsed parse_options(const std::vector<std::string>& args) {
  Parsed p;
  auto& o = p.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own increment then steps past it. When it returns null
    // the error is already set and the caller just returns p.
    const auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        p.error = "pri " + a + " manjka vrednost";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--po-racunu") {
      o.by_account = true;
    } else if (a == "--html" || a == "--csv") {
      const auto* v = value();
      if (!v) return p;
      (a == "--html" ? o.html : o.csv) = *v;
    } else if (a == "--od" || a == "--do") {
      const auto* v = value();
      if (!v) return p;
      const auto day = parse_date(*v);
      if (!day) {
        p.error = "datum " + *v + " ni veljaven (zapiši ga kot 2026-09-01 ali 1.9.2026)";
        return p;
      }
      (a == "--od" ? o.from : o.to) = *day;
    } else if (a == "--dni") {
      const auto* v = value();
      if (!v) return p;
      int n = 0;
      if (!whole(*v, n) || n < 1 || n > 100000) {
        p.error = "--dni potrebuje število dni, na primer --dni 30";
        return p;
      }
      o.days = n;
    } else if (a.starts_with("--")) {
      // Has to follow the known options, which begin with "--" too.
      p.error = "ne poznam izbire " + a;
      return p;
    } else {
      o.folders.emplace_back(a);
    }
  }
  // These checks wait until the loop is over because the options may come in any order. --dni
  // together with --do is allowed.
  if (o.from && o.days)
    p.error = "--od in --dni skupaj ne gresta";
  else if (o.from && o.to && *o.from > *o.to)
    // Reversed, the period is empty and the screen would say the folders
    // hold no record at all.
    p.error = "datum pri --od je kasnejši od datuma pri --do";
  else if (o.folders.empty() && !o.help && !o.version)
    p.error = "navedi vsaj eno mapo";
  return p;
}

// Both ends are inclusive: with last at 20000, --dni 30 gives 20000 - 29 = 19971 as the first day.
// Without --od or --dni the period starts at day 0, earlier than any date parse_date accepts.
std::pair<long, long> period_of(const Options& o, const platform::Date& today) {
  const long last = o.to.value_or(stats::day_number(today));
  long first = o.from.value_or(0);
  if (o.days) first = last - (*o.days - 1);
  return {first, last};
}

bool inside_any(const std::filesystem::path& file,
                const std::vector<std::filesystem::path>& folders) {
  std::error_code ec;
  // The weakly canonical form resolves links in the part of the path that exists, so an output
  // file that is yet to be created can be tested too.
  const auto where = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
  for (const auto& folder : folders) {
    const auto root = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    const auto relative = where.lexically_relative(root);
    // Compares whole path components: /a/b against /a gives "b", inside, but /ab against /a gives
    // "../ab", outside. A file equal to the folder gives "." and counts as inside.
    if (!relative.empty() && *relative.begin() != "..") return true;
  }
  return false;
}

// Looks at the last path component only and ignores case, so druxzgod.csv in any folder matches.
bool names_a_record(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The record's names without the drive: "A:\\".
  return name == stats::kExerciseHistoryName.substr(3) || name == stats::kKeyHistoryName.substr(3);
}

// The option names and the default for --do are written out by hand here, so a change in
// parse_options or period_of has to be repeated in this text.
std::string help_text() {
  return "Uporaba: drux-razred [IZBIRE] MAPA...\n"
         "\n"
         "Pokaže napredek vsega razreda iz zapisov DRUXZGOD.CSV in DRUXTIPK.CSV,\n"
         "ki jih najde v navedenih mapah in v mapah pod njimi (pogon A vsakega\n"
         "učenca ali mapa razreda). Datotek učencev ne spreminja.\n"
         "\n"
         "  --po-racunu       vsak račun je en učenec, ne glede na vpisana imena\n"
         "  --od DATUM        upoštevaj vaje od tega dne (2026-09-01 ali 1.9.2026)\n"
         "  --do DATUM        upoštevaj vaje do tega dne (privzeto danes)\n"
         "  --dni N           upoštevaj zadnjih N dni\n"
         "  --html DATOTEKA   zapiši poročilo za tiskanje in ne odpri zaslona\n"
         "  --csv DATOTEKA    zapiši preglednico razreda in ne odpri zaslona\n"
         "  --help            izpiši to pomoč\n"
         "  --version         izpiši različico\n"
         "\n"
         "Na zaslonu: puščice in PgUp/PgDn premikajo, S razvrsti po stolpcu,\n"
         "ENTER pokaže napredek učenca, T tipkovnico razreda, ESC ali F10 konča.\n"
         "Vse o pripravi učilnice pove man drux-razred.\n";
}

std::string version_text() {
  // DRUX_VERSION must expand to a string literal, because it is joined to its neighbours by
  // literal concatenation.
  return "drux-razred " DRUX_VERSION
         "\n"
         "Copyright (C) 2026 drux maintainers\n"
         "Licenca GPLv3+: GNU GPL različica 3 ali poznejša <https://gnu.org/licenses/gpl.html>.\n"
         "To je prosto programje: lahko ga spreminjate in razširjate naprej.\n"
         "Ni NOBENEGA JAMSTVA, kolikor to dopušča zakon.\n";
}

}  // namespace drux::classroom
