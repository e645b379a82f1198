// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/counted.h"

#include <gtest/gtest.h>

namespace drux::test {
namespace {

// Checks that counted chooses the noun form from n modulo 100: 1, 2, and 3 or 4 have their own
// forms and the rest share the last, so 101 reads like 1, while 21 and 111 do not.
TEST(Counted, TheFormFollowsTheLastTwoDigits) {
  const struct {
    long n;
    std::string_view form;
  } cases[] = {{1, "učenec"},   {2, "učenca"},   {3, "učenci"},   {4, "učenci"},
               {5, "učencev"},  {0, "učencev"},  {11, "učencev"}, {12, "učencev"},
               {21, "učencev"}, {101, "učenec"}, {102, "učenca"}, {104, "učenci"},
               {111, "učencev"}};
  for (const auto& c : cases)
    EXPECT_EQ(content::counted(c.n, "učenec", "učenca", "učenci", "učencev"), c.form) << c.n;
}

}  // namespace
}  // namespace drux::test
