// SPDX-License-Identifier: GPL-3.0-or-later
// drux-razred: the teacher's view of a class.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "class/class_options.h"
#include "class/class_report.h"
#include "class/class_screen.h"
#include "console/console.h"
#include "platform/charset.h"
#include "platform/cp852.h"
#include "platform/terminal.h"
#include "stats/targets.h"

namespace {

using namespace drux;

// Writes the bytes as they are, without the conversion to the locale that the help text gets, and
// adds no newline.
void say(const std::string& utf8_text) {
  std::fputs(utf8_text.c_str(), stderr);
}

// True only when every byte was written and the close succeeded too. O_NOFOLLOW makes the open
// fail if the last part of the path is a symbolic link, and O_TRUNC empties an existing file at
// once.
bool write_file(const std::filesystem::path& file, const std::string& bytes) {
  // Not blocking: a FIFO nobody reads is told at once, not waited on.
  const int fd = ::open(file.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  // Only the open was to be non-blocking. With the flag cleared, a write to a pipe whose reader is
  // slow waits instead of failing.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than it is offered, so the loop goes on from the first byte not
    // yet written.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at the close, so its result counts as well.
  return ::close(fd) == 0;
}

platform::Date today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Date is filled as day, month, year; tm counts months from 0 and years from 1900.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace

// The exit status is 2 for refused options or report paths and for a missing terminal, 1 when a
// report could not be written, and 0 otherwise.
int main(int argc, char** argv) {
  const auto parsed = classroom::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  const auto& o = parsed.options;
  if (!parsed.error.empty()) {
    say("drux-razred: " + parsed.error + "\nVeč pove drux-razred --help.\n");
    return 2;
  }
  const auto charset = platform::locale_charset();
  if (o.help || o.version) {
    // The texts are UTF-8 here: put through code page 852 for the locale.
    const std::string text = o.help ? classroom::help_text() : classroom::version_text();
    std::fputs(platform::encode(charset, cp852::from_utf8(text, '?')).c_str(), stdout);
    return 0;
  }
  // Both paths are checked before the class is read or either report is written, so a refused
  // second path does not leave the first report behind.
  for (const auto& report : {o.html, o.csv})
    if (report && classroom::inside_any(*report, o.folders)) {
      say("drux-razred: v mape učencev ne pišem: " + report->string() + "\n");
      return 2;
    } else if (report && classroom::names_a_record(*report)) {
      say("drux-razred: zapisa učenca ne prepišem: " + report->string() + "\n");
      return 2;
    }
  stats::ClassOptions options;
  std::tie(options.first_day, options.last_day) = classroom::period_of(o, today());
  options.by_account = o.by_account;
  options.error_target = stats::error_target(std::getenv("DRUX_ERROR_TARGET"));
  const auto summary = stats::summarise_class(o.folders, options);
  int status = 0;
  // Asking for a report replaces the screen. The two reports are independent: if one cannot be
  // written, the other is still tried.
  if (o.html || o.csv) {
    const classroom::ReportContext context{o.folders, options.first_day, options.last_day,
                                           options.error_target};
    if (o.html && !write_file(*o.html, classroom::html_report(summary, context))) {
      say("drux-razred: ne morem zapisati " + o.html->string() + "\n");
      status = 1;
    }
    if (o.csv && !write_file(*o.csv, classroom::csv_report(summary))) {
      say("drux-razred: ne morem zapisati " + o.csv->string() + "\n");
      status = 1;
    }
  } else {
    auto backend = platform::open_terminal();
    if (!backend) return 2;
    // The console keeps a reference to the backend, so the backend must outlive it. Both are gone
    // at the end of this block, before the notes go to stderr.
    console::Console con(*backend);
    con.display_init();
    classroom::run_class_screen(con, summary, o.folders, options.error_target);
  }
  // What the screen could show only in part, whole.
  for (const auto& note : classroom::report_notes(summary)) say(note + "\n");
  return status;
}
