// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_size.h"

#include <gtest/gtest.h>

#include <string>

namespace drux::platform {
namespace {

constexpr WindowSize kScreen{25, 80};

TEST(WindowGrowth, AsksAnAnsiTerminalForWhatIsMissingAndNeverForLess) {
  const TerminalSigns xterm{.ansi_cursor = true};
  const struct {
    WindowSize now;
    bool ask;
    WindowSize wanted;
  } cases[] = {
      {{24, 80}, true, {25, 80}},    // xterm, GNOME Terminal, Konsole as they open
      {{24, 132}, true, {25, 132}},  // wide enough: the width stays
      {{40, 60}, true, {40, 80}},    // tall enough: the height stays
      {{10, 20}, true, {25, 80}},   {{25, 80}, false, {0, 0}},  // nothing to ask for
      {{50, 200}, false, {0, 0}},
  };
  for (const auto& c : cases) {
    const GrowPlan plan = plan_growth(c.now, kScreen, xterm);
    EXPECT_EQ(plan.ask, c.ask) << c.now.rows << "x" << c.now.columns;
    EXPECT_EQ(plan.wanted, c.wanted) << c.now.rows << "x" << c.now.columns;
    EXPECT_EQ(plan.hint.empty(), !c.ask) << c.now.rows << "x" << c.now.columns;
  }
}

TEST(WindowGrowth, KindsOfTerminalAskOrNotAndGetTheirOwnHint) {
  const struct {
    const char* what;
    TerminalSigns signs;
    bool ask;
    const char* hint_has;
  } cases[] = {
      {"xterm, or any ANSI terminal", {.ansi_cursor = true}, true, "xterm -geometry 80x25"},
      {"VTE", {.ansi_cursor = true, .vte = true}, true, "gnome-terminal --geometry=80x25"},
      // Konsole has no such request: asking would only make the start wait.
      {"Konsole", {.ansi_cursor = true, .konsole = true}, false, "TerminalRows=25"},
      // A multiplexer's window follows its own terminal, whatever runs inside.
      {"tmux in GNOME Terminal", {.ansi_cursor = true, .vte = true, .tmux = true}, false, "tmux"},
      {"screen", {.ansi_cursor = true, .screen = true}, false, "height 25 80"},
      // Without CSI the request would be shown as text.
      {"not ANSI", {.ansi_cursor = false}, false, "xterm"},
  };
  for (const auto& c : cases) {
    const GrowPlan plan = plan_growth({24, 80}, kScreen, c.signs);
    EXPECT_EQ(plan.ask, c.ask) << c.what;
    EXPECT_NE(plan.hint.find(c.hint_has), std::string::npos) << c.what << ": " << plan.hint;
    for (char ch : plan.hint) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.what;
  }
}

TEST(WindowGrowth, TheRequestIsCsi8RowsColumnsT) {
  EXPECT_EQ(window_size_request({25, 80}), "\x1b[8;25;80t");
  EXPECT_EQ(window_size_request({24, 132}), "\x1b[8;24;132t");
}

}  // namespace
}  // namespace drux::platform
