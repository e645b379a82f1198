// SPDX-License-Identifier: GPL-3.0-or-later
// Growing a window that is too small for the screen: whether to ask the
// terminal for more rows and columns (the window-size request, CSI 8 ; rows ;
// columns t), and what to tell a learner whose terminal did not grow.
#pragma once

#include <string>

namespace drux::platform {

struct WindowSize {
  int rows = 0, columns = 0;
  bool operator==(const WindowSize&) const = default;
};

// What the start-up knows about the terminal without trusting its name:
// how its cursor is addressed (terminfo) and the variables that terminal
// emulators put into the environment of the programs they start. xterm
// needs none: it is what any other ANSI terminal is taken for.
struct TerminalSigns {
  bool ansi_cursor = false;  // cup is an ESC [ sequence, so CSI is parsed
  bool vte = false;          // VTE_VERSION (GNOME Terminal, Tilix, xfce4-terminal …)
  bool konsole = false;      // KONSOLE_VERSION
  bool tmux = false;         // TMUX
  bool screen = false;       // STY
};

// The signs as the environment gives them; `ansi_cursor` is the caller's.
TerminalSigns terminal_signs_from_environment(bool ansi_cursor);

struct GrowPlan {
  bool ask = false;     // send request_bytes and wait briefly for the resize
  WindowSize wanted{};  // the size asked for
  // One line, ASCII: how to start (or size) this kind of terminal at 80 × 25.
  std::string hint;
};

// `now` below `needed` in either direction: ask for the missing rows and
// columns, never for fewer than there are. A terminal that parses CSI
// ignores a request it does not know, so any ANSI terminal is asked; only
// a multiplexer is not, since its window follows the terminal it runs in,
// and a terminal that lacks the request (Konsole) would only make the
// start wait.
GrowPlan plan_growth(WindowSize now, WindowSize needed, const TerminalSigns& signs);

// CSI 8 ; rows ; columns t.
std::string window_size_request(WindowSize size);

}  // namespace drux::platform
