// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend: the cell buffer shown through ncursesw on the
// alternate screen, keys decoded into key codes, the terminal always given
// back in order.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace drux::platform {

// Takes over the terminal. When standard input or output is not a terminal
// it writes why to stderr and answers nullptr (the caller exits with 2).
std::unique_ptr<Backend> open_terminal();

}  // namespace drux::platform
