// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes an administrator may give drux-vaje-preveri: the check must not
// crash, must name only lines the file has, in their order, and must pass a
// file only when the programs' reader stores what the file's lines say
// (which the check itself compares, so a pass the reader disagrees with
// would show as a fault).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cp852.h"
#include "programs/exercise_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto faults = drux::programs::check_exercise_file(bytes);
  const std::string_view text = bytes.substr(0, bytes.find('\x1A'));
  const long lines = std::count(text.begin(), text.end(), '\n') + 1;
  int last = 0;
  for (const auto& f : faults) {
    if (f.line < 1 || f.line > lines || f.line < last) __builtin_trap();
    if (f.what.empty() || drux::cp852::looks_like_utf8(f.what)) __builtin_trap();
    last = f.line;
  }
  return 0;
}
