// SPDX-License-Identifier: GPL-3.0-or-later
#include "class/class_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "class/class_table.h"
#include "content/practice_text.h"
#include "guide/key_caps.h"
#include "platform/cp852.h"
#include "stats/history.h"
#include "stats/progress_view.h"

namespace drux::classroom {
namespace {

// Turns a class summary into text for the teacher: an HTML page, a CSV table and a list of notes,
// returned as strings with nothing written to disk here. html_report puts the table first, then a
// chart per learner, the class keyboard and the notes from report_notes. csv_report gives the same
// table, and both take their cells from report_cell, so the two agree. Names and titles come in
// code page 852 and become UTF-8 first. Escaping for HTML comes last, where text enters the
// markup, so labels and notes stay plain for other uses.
std::string escaped(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string utf8(std::string_view cp852_text) {
  return cp852::to_utf8(cp852_text);
}

// The format must take exactly one double. The decimal mark follows the C locale, so the program
// has to keep a point there: a comma would split the "x,y" pairs of the charts.
std::string number(const char* format, double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string iso_date(long day) {
  // Day 0 stands for no date and gives an empty text, which leaves the cell or the axis label
  // blank.
  if (day == 0) return {};
  const auto d = stats::date_of_day(day);
  char buffer[16];
  // The remainder holds the year to four digits, so that the ten characters of a date such as
  // 2026-09-01 fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year % 10000, d.month, d.day);
  return buffer;
}

// A cell of the reports: the screen's text but for the date and the
// figures, which the reports give whole.
std::string report_cell(const stats::LearnerSummary& l, Column c) {
  // The year comes first here, so a spreadsheet that takes the column as text still sorts it by
  // time.
  if (c == Column::last) return iso_date(l.last_day);
  if (c == Column::name) return utf8(l.name);
  if (c == Column::weak) return utf8(l.weak_keys);
  return utf8(cell_text(l, c, kReportCellWidth));
}

// The class names here are repeated as plain strings in the markup below (num, ne, graf,
// tipkovnica), so a rename has to be made in both places. The page breaks are given in the older
// and the newer property, for browsers that know just one of them.
const char* kStyle = R"(
body { font-family: sans-serif; font-size: 10pt; margin: 1.5em; color: #000; }
h1 { font-size: 16pt; margin: 0 0 .2em 0; }
h2 { font-size: 12pt; margin: 1.2em 0 .4em 0; }
table.razred { border-collapse: collapse; width: 100%; }
table.razred th, table.razred td { border: 1px solid #999; padding: 2px 4px; }
table.razred td.num { text-align: right; }
table.razred tfoot td { font-weight: bold; background: #eee; }
td.ne { color: #b00; font-weight: bold; }
.grafi { display: flex; flex-wrap: wrap; gap: 8px; }
figure.graf { margin: 0; width: 88mm; break-inside: avoid; page-break-inside: avoid; }
figure.graf figcaption { font-weight: bold; }
svg text { font-family: sans-serif; }
.opombe li { margin: 0; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; font-size: 8pt; }
  h2 { break-after: avoid; page-break-after: avoid; }
  table.razred { page-break-inside: auto; }
  table.razred tr { page-break-inside: avoid; }
  section.tipkovnica { break-before: page; page-break-before: always; }
}
)";

// One learner's days: gross speed above, error rate below with the target
// as a dashed line.
std::string chart(const stats::LearnerSummary& l, double target_percent) {
  constexpr int kWidth = 320, kLeft = 34, kRight = 8, kPanel = 70, kGap = 22, kTop = 10;
  // The plot is 320 - 34 - 8 = 278 px wide. The height is 10 + 2 * 70 + 22 + 18 = 190 px, the last
  // 18 being room for the dates.
  const int plot = kWidth - kLeft - kRight;
  const int height = kTop + 2 * kPanel + kGap + 18;
  std::string s = "<svg class=\"graf\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                  std::to_string(kWidth) + "\" height=\"" + std::to_string(height) +
                  "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(height) +
                  "\" role=\"img\">";
  s += "<title>" + escaped(utf8(l.name)) + "</title>";
  // The least scales: a slow learner's chart still reaches 50, and the error panel reaches at
  // least twice the target, so the target line lies no higher than the panel's middle.
  double top_speed = 50, top_error = target_percent * 2;
  for (const auto& d : l.days) {
    top_speed = std::max(top_speed, d.gross_speed);
    top_error = std::max(top_error, d.error_percent);
  }
  // The scale goes up to the next full 50, so a best day of 132 gives 150; the error scale goes up
  // to the next whole percent.
  top_speed = std::ceil(top_speed / 50) * 50;
  top_error = std::ceil(top_error);
  // Takes the days to be in ascending order, the earliest in front.
  const long first = l.days.empty() ? 0 : l.days.front().day;
  const long last = l.days.empty() ? 0 : l.days.back().day;
  const auto x = [&](long day) {
    // A single day goes to the middle of the plot, which also avoids dividing by zero. Otherwise,
    // with days 100 to 110, day 102 lies at 34 + 278 * 2 / 10 = 89.6.
    return last == first ? kLeft + plot / 2.0
                         : kLeft + plot * static_cast<double>(day - first) / (last - first);
  };
  // Draws one panel with its top edge at `top`; `get` picks the figure of a day, so speed and
  // errors share the same code.
  const auto panel = [&](int top, double scale, const char* colour, const char* label, auto get) {
    s += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
         std::to_string(plot) + "\" height=\"" + std::to_string(kPanel) +
         "\" fill=\"none\" stroke=\"#999\"/>";
    s += "<text x=\"2\" y=\"" + std::to_string(top + 9) + "\" font-size=\"9\">" +
         number("%.0f", scale) + "</text>";
    s += "<text x=\"2\" y=\"" + std::to_string(top + kPanel) + "\" font-size=\"9\">0</text>";
    s += "<text x=\"" + std::to_string(kLeft + 3) + "\" y=\"" + std::to_string(top + 10) +
         "\" font-size=\"9\" fill=\"" + colour + "\">" + label + "</text>";
    std::string points;
    for (const auto& d : l.days) {
      const double v = std::min(get(d), scale);
      // SVG counts y downwards, so the value is taken off the panel's bottom edge: 75 on a scale
      // of 150 in the upper panel gives 10 + 70 - 35 = 45.
      points +=
          number("%.1f", x(d.day)) + "," + number("%.1f", top + kPanel - kPanel * v / scale) + " ";
    }
    // A line through one point shows nothing, so a single day is drawn as a dot. With no days the
    // panel stays empty.
    if (l.days.size() == 1)
      s += "<circle cx=\"" + number("%.1f", x(first)) + "\" cy=\"" +
           number("%.1f", top + kPanel - kPanel * std::min(get(l.days[0]), scale) / scale) +
           "\" r=\"2.5\" fill=\"" + colour + "\"/>";
    else if (!points.empty())
      s += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
           "\" stroke-width=\"1.5\" points=\"" + points + "\"/>";
  };
  panel(kTop, top_speed, "#06c", "udarcev/min",
        [](const stats::DayPoint& d) { return d.gross_speed; });
  const int error_top = kTop + kPanel + kGap;
  panel(error_top, top_error, "#c00", "napake %",
        [](const stats::DayPoint& d) { return d.error_percent; });
  // Uses the lower panel's own scale, so the line can be compared with the curve: a target of 3 on
  // a scale of 6 gives 102 + 70 - 35 = 137.
  const double target_y = error_top + kPanel - kPanel * target_percent / top_error;
  s += "<line class=\"cilj\" x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
       std::to_string(kLeft + plot) + "\" y1=\"" + number("%.1f", target_y) + "\" y2=\"" +
       number("%.1f", target_y) + "\" stroke=\"#080\" stroke-dasharray=\"4 3\"/>";
  s += "<text x=\"" + std::to_string(kLeft + plot - 60) + "\" y=\"" + number("%.1f", target_y - 2) +
       "\" font-size=\"9\" fill=\"#080\">cilj " + number("%.1f", target_percent) + " %</text>";
  const int axis = error_top + kPanel + 12;
  s += "<text x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(axis) +
       "\" font-size=\"9\">" + iso_date(first) + "</text>";
  s += "<text x=\"" + std::to_string(kLeft + plot) + "\" y=\"" + std::to_string(axis) +
       "\" font-size=\"9\" text-anchor=\"end\">" + iso_date(last) + "</text>";
  s += "</svg>";
  return s;
}

// Shared by the caps and the legend, so that their colours can't drift apart. The return after the
// switch covers a value outside the enumerators.
const char* band_colour(stats::KeyBand band) {
  switch (band) {
    case stats::KeyBand::none: return "#ddd";
    case stats::KeyBand::low: return "#3a3";
    case stats::KeyBand::middle: return "#dc3";
    case stats::KeyBand::high: return "#d33";
  }
  return "#ddd";
}

// The class keyboard as the progress page lays it out, a text cell 8 px.
std::string keyboard(const stats::ClassSummary& summary) {
  // Rows are two kRow apart, 32 px, and a cap is 28 px high, which leaves 4 px between rows. The
  // space bar, in row 4, starts at y = 132 and ends at 160, within the 200 px of the drawing.
  constexpr int kCell = 8, kRow = 16;
  std::string s =
      "<svg class=\"tipkovnica\" xmlns=\"http://www.w3.org/2000/svg\" width=\"680\" "
      "height=\"200\" viewBox=\"0 0 680 200\" role=\"img\"><title>Tipkovnica razreda</title>";
  const auto cap = [&](char ch, int left, int row, int width) {
    // The conversion to unsigned char comes before the value is used as an index: where char is
    // signed, a letter above 127 in code page 852 would be negative.
    const auto key = static_cast<unsigned char>(content::key_of(ch));
    const auto& k = summary.keys[key];
    const auto band = stats::key_band(summary.estimates[key]);
    const int x = left * kCell, y = row * kRow * 2 + 4;
    s += "<g class=\"tipka\"><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" width=\"" + std::to_string(width * kCell) + "\" height=\"28\" rx=\"3\" fill=\"" +
         band_colour(band) + "\" stroke=\"#333\"/>";
    std::string label = ch == ' ' ? std::string() : utf8(std::string_view(&ch, 1));
    s += "<text x=\"" + std::to_string(x + width * kCell / 2) + "\" y=\"" + std::to_string(y + 18) +
         "\" font-size=\"12\" text-anchor=\"middle\">" + escaped(label) + "</text>";
    // A key without strokes has no percentage to show, so it gets no tooltip.
    if (k.hits + k.misses > 0)
      s +=
          "<title>" + escaped(label) + ": " + number("%.1f", stats::miss_percent(k)) + " %</title>";
    s += "</g>";
  };
  // Digits start 6 cells apart and are 5 wide, so one cell, 8 px, stays free between them.
  for (std::size_t i = 0; i < guide::kDigitKeys.size(); ++i)
    cap(guide::kDigitKeys[i], guide::kDigitCapLeft + 6 * static_cast<int>(i), 0, 5);
  // Whatever is neither the upper nor the home row is drawn in row 3.
  for (const auto& c : guide::kCaps)
    cap(c.ch, c.left, c.row == guide::KeyRow::upper ? 1 : c.row == guide::KeyRow::home ? 2 : 3, 5);
  // Both ends belong to the bar, hence the 1: from cell 20 to cell 60 would be 41 cells.
  cap(' ', guide::kSpaceBarLeft, 4, guide::kSpaceBarRight - guide::kSpaceBarLeft + 1);
  s += "</svg>";
  s += "<p class=\"legenda\">";
  for (auto band :
       {stats::KeyBand::low, stats::KeyBand::middle, stats::KeyBand::high, stats::KeyBand::none}) {
    // The limits are only words here, while the colour of a cap follows stats::key_band; a change
    // of the limits there needs these texts changed too.
    const char* text = band == stats::KeyBand::low      ? "pod 2 % napak"
                       : band == stats::KeyBand::middle ? "od 2 do 6 %"
                       : band == stats::KeyBand::high   ? "nad 6 %"
                                                        : "premalo podatkov";
    s += "<span style=\"background:" + std::string(band_colour(band)) +
         ";padding:0 6px;margin-right:8px\">" + text + "</span>";
  }
  s += "</p>";
  return s;
}

// Text from the learners' files and folders as the screen shows it: a
// control character as its glyph, so that no report and no note on the
// teacher's terminal carries a command to it.
std::string shown(std::string_view utf8_text) {
  // The way there and back loses what code page 852 lacks: such a character comes out as a
  // question mark.
  return cp852::to_utf8(cp852::from_utf8(utf8_text, '?'));
}

std::string learner_label(const stats::LearnerSummary& l) {
  // The name is in code page 852 but the account is UTF-8 already, so each takes its own way. The
  // result isn't escaped; HTML callers do that.
  std::string label = l.name.empty() ? std::string("(brez imena)") : utf8(l.name);
  if (!l.account.empty()) label += " (" + shown(l.account) + ")";
  return label;
}

}  // namespace

std::vector<std::string> report_notes(const stats::ClassSummary& summary) {
  std::vector<std::string> notes;
  if (summary.learners.empty()) notes.push_back("V danih mapah ni zapisov o vajah.");
  if (summary.malformed > 0) {
    // The count can exceed the list of places. With 120 rows skipped and 50 listed, the note says
    // 120 and adds that the first 50 are named.
    notes.push_back(
        "Preskočene vrstice: " + std::to_string(summary.malformed) +
        (summary.malformed > summary.malformed_rows.size()
             ? " (naštetih je prvih " + std::to_string(summary.malformed_rows.size()) + ")"
             : std::string()));
    for (const auto& b : summary.malformed_rows)
      notes.push_back("  " + shown(b.file.string()) + ", vrstica " + std::to_string(b.line));
  }
  for (const auto& u : summary.unreadable)
    notes.push_back("Ne morem brati: " + shown(u.path.string()) + " (" + u.reason + ")");
  for (const auto& d : summary.duplicates)
    notes.push_back("Morda isti učenec: " + learner_label(summary.learners[d.a]) + " in " +
                    learner_label(summary.learners[d.b]));
  return notes;
}

std::string html_report(const stats::ClassSummary& summary, const ReportContext& context) {
  std::string h = "<!DOCTYPE html>\n<html lang=\"sl\">\n<head>\n<meta charset=\"utf-8\">\n";
  h += "<title>Razred</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  h += "<h1>Razred</h1>\n<p>";
  for (const auto& root : context.roots) h += escaped(root.string()) + " ";
  // A first day of 0 means no lower limit, so words replace the date. The target is a fraction,
  // 0.03 being shown as 3.0 %.
  h += "&mdash; obdobje: " + (context.first_day ? iso_date(context.first_day) : "od začetka") +
       " do " + iso_date(context.last_day) +
       "; učencev: " + std::to_string(summary.learners.size()) + "; cilj: največ " +
       number("%.1f", context.error_target * 100) + " % napak</p>\n";
  h += "<table class=\"razred\">\n<thead><tr>";
  for (const auto& spec : columns()) h += "<th>" + escaped(utf8(spec.title)) + "</th>";
  h += "<th>Račun</th></tr></thead>\n<tbody>\n";
  // The learners and the class row go through this one function, so the footer keeps the columns
  // of the body.
  const auto row = [&](const stats::LearnerSummary& l, const char* css) {
    std::string r = std::string("<tr class=\"") + css + "\">";
    for (const auto& spec : columns()) {
      std::string klass = spec.right ? "num" : "";
      // The mark replaces the cell's alignment class. It needs a target that was judged and
      // missed; a learner without a judgement stays unmarked.
      if (spec.column == Column::target && l.target_met && !*l.target_met) klass = "ne";
      r += "<td" + (klass.empty() ? std::string() : " class=\"" + klass + "\"") + ">" +
           escaped(report_cell(l, spec.column)) + "</td>";
    }
    r += "<td>" + escaped(shown(l.account)) + "</td></tr>\n";
    return r;
  };
  for (const auto& l : summary.learners) h += row(l, "ucenec");
  h += "</tbody>\n<tfoot>\n" + row(class_row(summary), "razred") + "</tfoot>\n</table>\n";
  h += "<h2>Hitrost in napake po dnevih</h2>\n<div class=\"grafi\">\n";
  for (const auto& l : summary.learners)
    h += "<figure class=\"graf\"><figcaption>" + escaped(learner_label(l)) + "</figcaption>" +
         chart(l, context.error_target * 100) + "</figure>\n";
  h += "</div>\n<section class=\"tipkovnica\">\n<h2>Tipkovnica razreda</h2>\n" + keyboard(summary) +
       "\n</section>\n";
  const auto notes = report_notes(summary);
  if (!notes.empty()) {
    h += "<h2>Opombe</h2>\n<ul class=\"opombe\">\n";
    for (const auto& n : notes) h += "<li>" + escaped(n) + "</li>\n";
    h += "</ul>\n";
  }
  h += "</body>\n</html>\n";
  return h;
}

std::string csv_report(const stats::ClassSummary& summary) {
  std::string out;
  // Figures are the program's own and go in bare, so that a change of
  // -1.5 stays a number the spreadsheet can sort; text is guarded.
  const auto line = [&](const std::vector<std::string>& cells, const std::vector<bool>& figures) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += ',';
      // The account comes after the last flag, so the bounds test sends it the way of text. The
      // heading passes no flags at all and is written as text throughout.
      if (i < figures.size() && figures[i])
        out += cells[i];
      else
        stats::put_csv_field(out, cells[i]);
    }
    out += "\r\n";
  };
  std::vector<std::string> heading;
  std::vector<bool> figures;
  // Headings and flags are filled in one pass, so flag i belongs to cell i of the rows below. A
  // right-aligned column counts as a figure.
  for (const auto& spec : columns()) {
    heading.push_back(utf8(spec.title));
    figures.push_back(spec.right);
  }
  heading.push_back("Račun");
  line(heading, {});
  const auto row = [&](const stats::LearnerSummary& l) {
    std::vector<std::string> cells;
    for (const auto& spec : columns()) cells.push_back(report_cell(l, spec.column));
    cells.push_back(shown(l.account));
    line(cells, figures);
  };
  for (const auto& l : summary.learners) row(l);
  // The class row is the last line and looks like a learner's, so whoever sums a column has to
  // leave it out.
  row(class_row(summary));
  return out;
}

}  // namespace drux::classroom
