// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/product_file.h"

#include "content/exercise_set.h"
#include "platform/cp852_literal.h"
#include "platform/drive_file.h"
#include "platform/files.h"
#include "stats/counters.h"

namespace drux::session {

platform::WriteResult create_product_file(ProductFile& product, const platform::DriveMap& drives,
                                          std::string_view name, std::string_view user_name,
                                          platform::Date date) {
  product.name = std::string(name);
  // "wb" empties a file that already has this name. Binary mode keeps the line ends exactly as the
  // code writes them.
  product.file = platform::open_drive_file(drives, product.name, "wb");
  if (!product.file) return platform::WriteResult::kNotOpened;
  const auto start = platform::end_of(product.file);
  std::fprintf(product.file, "*** %s   *** DATUM %02d.%02d.%04d ***\r\n",
               std::string(user_name).c_str(), date.day, date.month, date.year);
  return platform::flush_or_undo(product.file, start) ? platform::WriteResult::kWritten
                                                      : platform::WriteResult::kNotWritten;
}

bool write_product_line(ProductFile& product, std::string_view typed) {
  // No open file counts as success, so a caller does not take it for a failed write.
  if (!product.file) return true;
  std::string line(typed);
  const auto width = static_cast<std::size_t>(content::kLineWidth);
  // Padding comes before the line end, so a short line still fills the whole width; a longer one
  // would be written uncut.
  if (line.size() < width) line.resize(width, ' ');
  line += "\r\n";
  const auto start = platform::end_of(product.file);
  std::fwrite(line.data(), 1, line.size(), product.file);
  // A line typed is a line kept, even if the program is killed next.
  return platform::flush_or_undo(product.file, start);
}

bool write_product_summary(ProductFile& product, stats::SessionStats& s, std::uint32_t now) {
  if (!product.file) return true;
  // Must come first: the time and speed printed below are read from `s`, and this call brings them
  // up to tick `now`.
  measure_exercise(s, now);
  const stats::TimeSplit t = stats::split_duration(s.exercise_seconds);
  const auto start = platform::end_of(product.file);
  std::fprintf(product.file,
               "*** SKUPEN ČAS = %02d:%02d:%04.1lf     *** VSEH UDARCEV = %d\r\n"_cp.c_str(),
               t.hours, t.minutes, t.seconds, s.exercise_strokes);
  std::fprintf(product.file, "*** Napak = _______   Napak [%%] = _______     U/min = %7.1lf\r\n",
               s.exercise_speed);
  std::fputs("*** OCENA = _______", product.file);
  // Flushed while the file is still open, because undoing a failed write needs the handle and the
  // starting position.
  const bool written = platform::flush_or_undo(product.file, start);
  const bool closed = platform::close_file(product.file);
  // The file is closed even after a failed flush, and the null handle turns later writes into
  // no-ops that answer true.
  product.file = nullptr;
  // Both results count, as an error may show up only when the file is closed.
  return written && closed;
}

}  // namespace drux::session
