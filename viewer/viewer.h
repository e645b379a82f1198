// SPDX-License-Identifier: GPL-3.0-or-later
// F12: the statistics file in a viewer.
#pragma once

#include <string>
#include <string_view>

namespace drux::console {
class Console;
}
namespace drux::platform {
struct DriveMap;
}

namespace drux::viewer {

// Shows the statistics file with the host program `viewer_program`, or with
// the built-in viewer when none is named.
void run_statistics_viewer(console::Console& con, const platform::DriveMap& drives,
                           std::string_view statistics_file, const std::string& viewer_program);

}  // namespace drux::viewer
