// SPDX-License-Identifier: GPL-3.0-or-later
// A small full-screen viewer for a text file in code page 852, for machines
// without an outside viewer. The caller saves and gives back the screen.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace drux::console {
class Console;
}

namespace drux::viewer {

// Shows `file` (named `dos_name` to the learner) until ESC or ENTER. Without
// a file (missing, unreadable or on an unmapped drive) a message says so and
// waits for a key.
void page_file(console::Console& con, const std::optional<std::filesystem::path>& file,
               std::string_view dos_name);

}  // namespace drux::viewer
