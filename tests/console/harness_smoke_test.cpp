// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/harness.h"

namespace drux::test {
namespace {

TEST(Harness, BuildsAnEngineOnTheHeadlessBackend) {
  Harness h;
  h.con.set_window(1, 1, 80, 25);
  h.con.put_string("abc");
  EXPECT_EQ(h.text(1, 1, 3), "abc");
  EXPECT_EQ(h.e.set.exercise_count, 201);
}

// The terminal looks only at the rows a present names as changed; the
// headless backend fails every test in which the console left one out.
TEST(Harness, ARowChangedWithoutBeingNamedIsReported) {
  platform::HeadlessBackend backend;
  platform::Screen screen{};
  backend.present(screen, 1, 1, true, 0);  // the first present shows everything
  screen[3 * platform::kColumns + 5].ch = 'x';
  EXPECT_NO_THROW(backend.present(screen, 1, 1, true, platform::RowSet{1} << 3));
  screen[7 * platform::kColumns].ch = 'y';
  EXPECT_THROW(backend.present(screen, 1, 1, true, platform::RowSet{1} << 3),
               platform::UnmarkedRowChange);
}

}  // namespace
}  // namespace drux::test
