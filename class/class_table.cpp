// SPDX-License-Identifier: GPL-3.0-or-later
#include "class/class_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>

#include "platform/cp852_literal.h"
#include "stats/history.h"

namespace drux::classroom {
namespace {

using stats::LearnerSummary;

// The buffer holds 31 characters and the closing zero; snprintf cuts a longer figure short rather
// than overrun it.
std::string figure(const char* format, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// A figure that would not fit its cells is shown as the largest that does,
// so that no cell spills into the next. Half a minute shows as a minute.
std::string clipped(const char* format, double value, int width) {
  // Whole figures go through lround, which rounds halves away from zero: 0.5 gives 1, where printf
  // in its usual rounding mode would give 0. Other formats are left to printf.
  std::string text = std::string_view(format) == "%.0f" ? std::to_string(std::lround(value))
                                                        : figure(format, value);
  // A text that is too wide is tried again as a whole number, and only then filled with nines. In
  // four cells 100.0 takes five characters, so it becomes 100. The second call has "%.0f" and so
  // cannot recurse further.
  if (static_cast<int>(text.size()) <= width) return text;
  // 12.5 % of errors in three cells is 13, not 999.
  if (std::string_view(format) != "%.0f") return clipped("%.0f", value, width);
  return std::string(static_cast<std::size_t>(width), '9');
}

// Gives an empty text without a value, puts "+" before a gain and leaves the minus of a loss as
// printf writes it. A text that is too wide loses its decimals first and is then held at the
// limit: in four cells 12.3 goes from +12.3 to +12, and 1234 shows as +999.
std::string change(std::optional<double> value, const char* format, int width) {
  if (!value) return {};
  std::string text = figure(format, *value);
  // Zero is judged on the printed text, not on the number, so 0.04 and -0.04 under "%.1f" both
  // show as a bare 0 instead of +0.0 and -0.0.
  if (text == figure(format, 0.0) || text == figure(format, -0.0)) return "0";
  if (*value > 0) text = "+" + text;
  if (static_cast<int>(text.size()) > width && std::string_view(format) != "%.0f")
    return change(value, "%.0f", width);
  if (static_cast<int>(text.size()) > width)
    return *value > 0 ? "+" + std::string(static_cast<std::size_t>(width - 1), '9')
                      : "-" + std::string(static_cast<std::size_t>(width - 1), '9');
  return text;
}

// A program the learner never ran has no furthest exercise.
std::optional<double> furthest(const LearnerSummary& l, std::size_t program) {
  if (l.furthest[program] == 0) return std::nullopt;
  return l.furthest[program];
}

// What a column sorts by; nothing sorts last.
std::optional<double> sort_value(const LearnerSummary& l, Column c) {
  switch (c) {
    // sorted_by settles the name column itself before it asks for any value.
    case Column::name: return std::nullopt;
    case Column::last:
      if (l.last_day == 0) return std::nullopt;
      // Day and second are joined into one count of seconds, so learners who practised on the same
      // day are still told apart by the time.
      return static_cast<double>(l.last_day) * 86400 + l.last_second;
    case Column::days_7: return l.days_7;
    case Column::minutes_7: return l.minutes_7;
    case Column::days_30: return l.days_30;
    case Column::minutes_30: return l.minutes_30;
    case Column::drux: return furthest(l, 0);
    case Column::drux2: return furthest(l, 1);
    case Column::molvkor: return furthest(l, 2);
    case Column::molva: return furthest(l, 3);
    case Column::speed: return l.speed;
    case Column::speed_change: return l.speed_change;
    case Column::errors: return l.error_percent;
    case Column::error_change: return l.error_change;
    case Column::target:
      if (!l.target_met) return std::nullopt;
      return *l.target_met ? 1 : 0;
    case Column::weak: return static_cast<double>(l.weak_keys.size());
  }
  return std::nullopt;
}

}  // namespace

const std::array<ColumnSpec, kColumns>& columns() {
  // The rows must stand in the order of the Column enumerators, because cell_text uses the
  // enumerator as the index to find a width. A new column needs its place in both, a higher
  // kColumns, and a case in sort_value and in cell_text.
  static const std::array<ColumnSpec, kColumns> kSpecs = {{
      {Column::name, 9, false, "Učenec"_cp, "Učenec"_cp},
      {Column::last, 8, false, "vaja"_cp, "Zadnja vaja"_cp},
      {Column::days_7, 2, true, "dn"_cp, "Dni (7)"_cp},
      {Column::minutes_7, 4, true, " min"_cp, "Minut (7)"_cp},
      {Column::days_30, 2, true, "dn"_cp, "Dni (30)"_cp},
      {Column::minutes_30, 4, true, " min"_cp, "Minut (30)"_cp},
      {Column::drux, 3, true, "DRX"_cp, "DRUX"_cp},
      {Column::drux2, 3, true, "DR2"_cp, "DRUX2"_cp},
      {Column::molvkor, 3, true, "MKR"_cp, "MOLVKOR"_cp},
      {Column::molva, 3, true, "MLV"_cp, "MOLVA"_cp},
      {Column::speed, 3, true, "u/m"_cp, "Udarcev/min"_cp},
      {Column::speed_change, 4, true, " +/-"_cp, "Sprememba hitrosti"_cp},
      {Column::errors, 4, true, "nap%"_cp, "Napake %"_cp},
      {Column::error_change, 4, true, " +/-"_cp, "Sprememba napak"_cp},
      {Column::target, 4, false, "cilj"_cp, "Cilj"_cp},
      {Column::weak, 3, false, "tip"_cp, "Šibke tipke"_cp},
  }};
  return kSpecs;
}

std::string short_date(long day) {
  if (day == 0) return {};
  const auto d = stats::date_of_day(day);
  char buffer[16];
  // The remainders hold each field to two digits, so the year 2024 shows as 24.
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d", d.day % 100, d.month % 100, d.year % 100);
  return buffer;
}

std::string cell_text(const LearnerSummary& l, Column c) {
  return cell_text(l, c, columns()[static_cast<std::size_t>(c)].width);
}

std::string cell_text(const LearnerSummary& l, Column c, int width) {
  const auto whole = [&](double v) { return clipped("%.0f", v, width); };
  // Hides the free function of the same name. Here 0 becomes an empty cell, there a missing sort
  // value, so the cell that looks empty is also one that sorts last.
  const auto furthest = [&](int v) { return v == 0 ? std::string() : whole(v); };
  switch (c) {
    // Leading spaces are dropped before the cut, so they use up none of the width: at width 9, up
    // to 8 characters of the name remain.
    case Column::name: {
      std::string name = l.name.empty() ? std::string("(brez)") : l.name;
      while (!name.empty() && name.front() == ' ') name.erase(0, 1);
      // The last cell keeps the mark of a possible duplicate.
      if (name.size() > static_cast<std::size_t>(width - 1)) name.resize(width - 1);
      return name;
    }
    case Column::last: return short_date(l.last_day);
    case Column::days_7: return whole(l.days_7);
    case Column::minutes_7: return whole(l.minutes_7);
    case Column::days_30: return whole(l.days_30);
    case Column::minutes_30: return whole(l.minutes_30);
    case Column::drux: return furthest(l.furthest[0]);
    case Column::drux2: return furthest(l.furthest[1]);
    case Column::molvkor: return furthest(l.furthest[2]);
    case Column::molva: return furthest(l.furthest[3]);
    case Column::speed: return l.speed ? whole(*l.speed) : std::string();
    case Column::speed_change: return change(l.speed_change, "%.0f", width);
    case Column::errors: return l.error_percent ? clipped("%.1f", *l.error_percent, width) : "";
    case Column::error_change: return change(l.error_change, "%.1f", width);
    case Column::target:
      // class_row counts into meeting_target, and a count above 0 is shown in place of da or ne.
      if (l.meeting_target > 0) return whole(l.meeting_target);
      if (!l.target_met) return {};
      return *l.target_met ? "da" : "ne";
    // The cut falls on the end. In the class row the keys shared by most learners come first, so
    // those are the ones that stay.
    case Column::weak: return l.weak_keys.substr(0, static_cast<std::size_t>(width));
  }
  return {};
}

LearnerSummary class_row(const stats::ClassSummary& summary) {
  LearnerSummary row;
  row.name = "RAZRED";
  const auto& ls = summary.learners;
  // Without learners the row keeps its defaults. The return also guards the medians of the days
  // below, which are dereferenced unchecked.
  if (ls.empty()) return row;
  // Takes the median of the values that are present; a learner without one is left out, not
  // counted as zero.
  const auto median = [&](auto get) {
    std::vector<double> values;
    for (const auto& l : ls)
      if (const std::optional<double> v = get(l)) values.push_back(*v);
    return stats::median_of(values);
  };
  for (const auto& l : ls) {
    // The second is compared only within the same day, and both fields are taken together, so they
    // describe one real exercise time.
    if (l.last_day > row.last_day ||
        (l.last_day == row.last_day && l.last_second > row.last_second)) {
      row.last_day = l.last_day;
      row.last_second = l.last_second;
    }
    row.minutes_7 += l.minutes_7;
    row.minutes_30 += l.minutes_30;
    row.exercises += l.exercises;
    if (l.target_met && *l.target_met) ++row.meeting_target;
  }
  // Every learner has a day count, zero included, so a class that is not empty always has values
  // here. lround turns a median of 2.5 into 3.
  row.days_7 = static_cast<int>(std::lround(
      *median([](const LearnerSummary& l) { return std::optional<double>(l.days_7); })));
  row.days_30 = static_cast<int>(std::lround(
      *median([](const LearnerSummary& l) { return std::optional<double>(l.days_30); })));
  for (std::size_t p = 0; p < row.furthest.size(); ++p) {
    // With furthest exercises 0, 12 and 12 the 0 is left out and the median is 12. Without a
    // median the row gets 0, which cell_text shows as an empty cell.
    const auto m = median([&](const LearnerSummary& l) {
      return l.furthest[p] ? std::optional<double>(l.furthest[p]) : std::nullopt;
    });
    row.furthest[p] = m ? static_cast<int>(std::lround(*m)) : 0;
  }
  row.speed = median([](const LearnerSummary& l) { return l.speed; });
  row.speed_change = median([](const LearnerSummary& l) { return l.speed_change; });
  row.error_percent = median([](const LearnerSummary& l) { return l.error_percent; });
  row.error_change = median([](const LearnerSummary& l) { return l.error_change; });
  // The keys weak for most learners, in the order of how many.
  std::map<char, int> weak;
  for (const auto& l : ls)
    for (char k : l.weak_keys) ++weak[k];
  std::vector<std::pair<char, int>> ranked(weak.begin(), weak.end());
  // The map hands over the keys in char order and the stable sort keeps that order among equal
  // counts, so the order of the learners has no influence. Weak keys "ab" and "b" count as b 2 and
  // a 1, which gives "ba".
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t i = 0; i < ranked.size() && i < stats::kClassWeakKeys; ++i)
    row.weak_keys += ranked[i].first;
  return row;
}

std::vector<std::size_t> sorted_by(const stats::ClassSummary& summary, Column column,
                                   bool ascending) {
  const auto& ls = summary.learners;
  std::vector<std::size_t> order(ls.size());
  // Only these indexes into summary.learners are sorted; the learners stay where they are.
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto by_name = [&](std::size_t a, std::size_t b) {
    return ls[a].match != ls[b].match ? ls[a].match < ls[b].match : ls[a].account < ls[b].account;
  };
  std::stable_sort(order.begin(), order.end(), by_name);
  if (column == Column::name) {
    if (!ascending) std::reverse(order.begin(), order.end());
    return order;
  }
  // Being stable, this sort leaves learners with equal values in the name order made above. That
  // holds for descending order too, because the comparison is turned round and not the finished
  // list.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto va = sort_value(ls[a], column);
    const auto vb = sort_value(ls[b], column);
    // True only when a has a value and b has none, whatever the direction. Two missing values
    // compare as equal, as the strict ordering that std::stable_sort demands requires.
    if (!va || !vb) return va.has_value() && !vb.has_value();
    return ascending ? *va < *vb : *va > *vb;
  });
  return order;
}

// The index is compared with both sides of each pair, so it must be the learner's own index and
// not the place in a sorted view.
bool maybe_duplicate(const stats::ClassSummary& summary, std::size_t learner) {
  return std::any_of(summary.duplicates.begin(), summary.duplicates.end(),
                     [&](const auto& d) { return d.a == learner || d.b == learner; });
}

}  // namespace drux::classroom
