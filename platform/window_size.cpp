// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_size.h"

#include <algorithm>
#include <cstdlib>

namespace drux::platform {
namespace {

// A variable that is present but empty counts as not set.
bool set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// The innermost program first: a multiplexer started from a GNOME Terminal
// still has VTE_VERSION in its environment.
std::string hint_for(const TerminalSigns& s) {
  if (s.tmux) return "tmux resize-window -x 80 -y 25";
  if (s.screen) return "screen: Ctrl+A :height 25 80";
  if (s.konsole) return "konsole -p TerminalColumns=80 -p TerminalRows=25";
  if (s.vte) return "gnome-terminal --geometry=80x25";
  return "xterm -geometry 80x25";
}

}  // namespace

TerminalSigns terminal_signs_from_environment(bool ansi_cursor) {
  TerminalSigns s;
  s.ansi_cursor = ansi_cursor;
  s.vte = set("VTE_VERSION");
  s.konsole = set("KONSOLE_VERSION");
  s.tmux = set("TMUX");
  s.screen = set("STY");
  return s;
}

GrowPlan plan_growth(WindowSize now, WindowSize needed, const TerminalSigns& signs) {
  GrowPlan plan;
  // When both directions suffice the plan keeps its defaults: nothing to ask and an empty hint.
  if (now.rows >= needed.rows && now.columns >= needed.columns) return plan;
  // Each direction is taken on its own: 24 × 100 now with 25 × 80 needed gives 25 × 100.
  plan.wanted = {std::max(now.rows, needed.rows), std::max(now.columns, needed.columns)};
  plan.hint = hint_for(signs);
  // The hint is filled in even when nothing is asked, so there is still advice to show under tmux,
  // screen or Konsole.
  plan.ask = signs.ansi_cursor && !signs.tmux && !signs.screen && !signs.konsole;
  return plan;
}

std::string window_size_request(WindowSize size) {
  // Rows go before columns: 25 rows and 80 columns give ESC [8;25;80t.
  return "\x1b[8;" + std::to_string(size.rows) + ';' + std::to_string(size.columns) + 't';
}

}  // namespace drux::platform
