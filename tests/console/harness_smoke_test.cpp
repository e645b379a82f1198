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

}  // namespace
}  // namespace drux::test
