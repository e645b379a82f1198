/*
 * Keeps a learner's typed work in a file: the name is asked for and the file opened with a header,
 * typed lines are appended one by one, and a summary closes it. The three steps share
 * e.product_file; while it is null the later two return at once, so opening comes first and
 * nothing follows the summary. Each write notes the file's end first and hands it to
 * flush_or_undo, and a failure there goes to session::fail_write.
 */
#include <string>

#include "platform/cp852_literal.h"
#include "platform/files.h"
#include "session/engine.h"
#include "stats/counters.h"
#include "stats/drive_file.h"
#include "stats/records.h"

namespace drux::stats {

void open_product_file(session::Engine& e) {
  auto& con = e.con;
  con.draw_double_frame(1, 11, 80, 18, 0x70, false);
  con.set_attribute(0x70);
  con.set_window(20, 13, 80, 14);
  con.put_string("Vnesi ime datoteke za shranjevanje izdelka!");
  con.set_window(16, 16, 80, 16);
  con.put_string("DATOTEKA: ");
  // A name that would empty the statistics or a shipped exercise file is
  // refused, and the learner is asked again.
  std::string dos_name;
  for (;;) {
    con.input_line(27, 16, 35, 0x0E, false, false);
    // The name as entered stays here for the failure messages; dos_name is the one checked and
    // opened.
    e.product_file_name = std::string(con.input_buffer().text());
    // An empty entry would end the program; the built-in name serves instead.
    if (e.product_file_name.empty()) e.product_file_name = "A:\\TIPKAJ00.TST";
    // The learner's own files are on drive A.
    dos_name = platform::DriveMap::on_drive(e.product_file_name, 'A');
    const auto refusal = e.drives.refuse_to_write(dos_name);
    if (refusal == platform::DriveMap::Refusal::kNone) break;
    con.set_window(3, 17, 78, 17);
    con.clear_window();
    con.put_string(refusal == platform::DriveMap::Refusal::kKeptFile
                       ? "V to datoteko se shranjuje statistika. Izberi drugo ime!"
                       : "Na disk C ni dovoljeno pisati: na njem so vaje. Izberi drugo ime!");
    con.beep();
    // Back to the entry row; the refusal stays readable on row 17 while the name is asked for
    // again.
    con.set_window(16, 16, 80, 16);
  }
  // "wb" starts the file empty, unlike the "ab" of save_statistics.
  e.product_file = open_drive_file(e, dos_name, "wb");
  if (!e.product_file) session::fail_file(e, e.product_file_name);
  const auto start = platform::end_of(e.product_file);
  const auto& d = e.system_date;
  std::fprintf(e.product_file, "*** %s   *** DATUM %02d.%02d.%04d ***\r\n", e.user_name.c_str(),
               d.day, d.month, d.year);
  if (!platform::flush_or_undo(e.product_file, start)) session::fail_write(e, e.product_file_name);
}

void write_product_line(session::Engine& e) {
  if (!e.product_file) return;
  std::string line = e.ed.typed_line;
  // Only pads: a line longer than kLineWidth goes out whole.
  if (line.size() < static_cast<std::size_t>(session::kLineWidth))
    line.resize(static_cast<std::size_t>(session::kLineWidth), ' ');
  line += "\r\n";
  const auto start = platform::end_of(e.product_file);
  std::fwrite(line.data(), 1, line.size(), e.product_file);
  // A line typed is a line kept, even if the program is killed next.
  if (!platform::flush_or_undo(e.product_file, start)) session::fail_write(e, e.product_file_name);
}

void write_product_summary(session::Engine& e) {
  if (!e.product_file) return;
  measure_exercise(e);
  const TimeSplit t = split_duration(e.stats.exercise_seconds);
  const auto start = platform::end_of(e.product_file);
  // 1 hour, 2 minutes and 5 seconds print as 01:02:05.0, since %04.1lf counts the point and the
  // decimal in its width of four.
  std::fprintf(e.product_file,
               "*** SKUPEN ČAS = %02d:%02d:%04.1lf     *** VSEH UDARCEV = %d\r\n"_cp.c_str(),
               t.hours, t.minutes, t.seconds, e.stats.exercise_strokes);
  std::fprintf(e.product_file, "*** Napak = _______   Napak [%%] = _______     U/min = %7.1lf\r\n",
               e.stats.exercise_speed);
  std::fputs("*** OCENA = _______", e.product_file);
  const bool written = platform::flush_or_undo(e.product_file, start);
  // Closed even when the flush failed, and the pointer is cleared before the failure is reported,
  // so no later call writes to a closed file.
  const bool closed = platform::close_file(e.product_file);
  e.product_file = nullptr;
  if (!written || !closed) session::fail_write(e, e.product_file_name);
}

}  // namespace drux::stats
