// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes a shared drive A may hold as the learner's record go through
// the reader and onto the progress page: the reader must not crash or run
// past a buffer, the page must not convert a figure into an int it
// overflows, and what it draws stays inside the frame.
//
// The input up to its first NUL byte is DRUXZGOD.CSV, the rest DRUXTIPK.CSV,
// both in a folder of their own made at start.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "guide/progress_page.h"
#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "platform/headless.h"
#include "stats/history.h"
#include "stats/progress_view.h"

namespace fs = std::filesystem;

namespace {

struct Drive {
  fs::path root;
  drux::platform::DriveMap drives;
};

Drive* drive = nullptr;

void remove_drive() {
  if (!drive) return;
  std::error_code ec;
  fs::remove_all(drive->root, ec);
}

void write_file(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

char cell(const drux::console::Console& con, int column, int row) {
  return static_cast<char>(con.cell(column, row).ch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drux;
  if (!drive) {
    drive = new Drive;
    drive->root = fs::temp_directory_path() / ("drux-fuzz-history-" + std::to_string(::getpid()));
    fs::create_directories(drive->root);
    drive->drives.roots['A'] = drive->root;
    std::atexit(remove_drive);
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  write_file(drive->root / "DRUXZGOD.CSV", input.substr(0, split));
  write_file(drive->root / "DRUXTIPK.CSV",
             split == std::string_view::npos ? std::string_view{} : input.substr(split + 1));

  const stats::ProgressQuery query{"Ana", true, {25, 12, 2026}, "DRUX"};
  // A learner in the middle of the course, who has been taught every key of
  // these lines.
  static const std::vector<std::string> taught = {
      cp852::from_utf8("asdf jklč qwer tzui opšđ yxcv bnm, .-+' 1234567890 žć \"!?()")};
  stats::PageContext context;
  context.program = "DRUX";
  context.shown_exercise = 50;
  context.taught = taught;
  context.speed_target = 100;
  const auto view = stats::progress_view(
      stats::read_progress(stats::history_paths(drive->drives), query, {}), context);
  if (view.progress.recent.size() > static_cast<std::size_t>(stats::kRecentExercises))
    __builtin_trap();
  if (view.practice_keys.size() > 3) __builtin_trap();

  platform::HeadlessBackend backend;
  console::Console con(backend);
  guide::draw_progress_page(con, view);
  if (backend.beeps() != 0) __builtin_trap();
  constexpr char kCorners[] = {"╔"_cp.bytes[0], "╗"_cp.bytes[0], "╚"_cp.bytes[0], "╝"_cp.bytes[0]};
  if (cell(con, 1, 1) != kCorners[0] || cell(con, 80, 1) != kCorners[1] ||
      cell(con, 1, 25) != kCorners[2] || cell(con, 80, 25) != kCorners[3])
    __builtin_trap();
  const char side = "║"_cp.bytes[0];
  for (int row = 2; row <= 24; ++row) {
    const bool rule = row == 13 || row == 23;
    if (cell(con, 1, row) != (rule ? "╠"_cp.bytes[0] : side) ||
        cell(con, 80, row) != (rule ? "╣"_cp.bytes[0] : side))
      __builtin_trap();
  }
  for (int row = 14; row <= 22; ++row)
    if (cell(con, 29, row) != side) __builtin_trap();
  // The scales' figures end before the charts' axes.
  for (int row : {14, 15, 16, 17, 19, 20, 21, 22}) {
    const char axis = cell(con, 36, row);
    if (axis != "┤"_cp.bytes[0] && axis != "│"_cp.bytes[0] && axis != "┼"_cp.bytes[0])
      __builtin_trap();
  }
  return 0;
}
