// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/headless.h"

namespace drux::console {
namespace {

// Saves the whole screen, draws a frame over it and pops, expecting every cell back with its
// attribute, the stack empty again and the window full. The copy is taken before the push, so it
// is independent of the stack.
TEST(ScreenStack, PushThenPopRestoresEveryCellAndLeavesFullWindow) {
  platform::HeadlessBackend backend;
  Console con(backend);
  con.set_attribute(0x1B);
  con.put_string("hello");
  const Screen before = con.cells();
  ASSERT_TRUE(con.push_screen_rect(1, 1, 80, 25));
  EXPECT_EQ(con.stack().used(), 4008u);
  con.draw_double_frame(10, 5, 30, 9, 0x8E, false);
  ASSERT_TRUE(con.pop_screen_rect());
  EXPECT_EQ(con.cells(), before);
  EXPECT_EQ(con.stack().used(), 0u);
  auto s = con.get_console_state();
  EXPECT_EQ(s.left, 1);
  EXPECT_EQ(s.bottom, 25);
}

}  // namespace
}  // namespace drux::console
