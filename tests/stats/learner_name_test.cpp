// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/learner_name.h"

#include <gtest/gtest.h>

#include "platform/cp852_literal.h"

namespace drux::stats {
namespace {

// Checks that two names count as the same learner when they differ only in the blanks around them
// or in letter case, CP852 letters included, and that fold_case returns characters other than
// letters unchanged.
TEST(LearnerName, BlanksAroundAndCapitalsDoNotMakeAnotherLearner) {
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Ana", "ana", true},
      {"ana ", "Ana", true},
      {"  ANA\t", "ana", true},
      {std::string("ČRT ŽAN"_cp), std::string("črt žan"_cp), true},
      {std::string("ŠPELA ĆIRIĆ ĐURĐA ŁUKASZ Ő"_cp), std::string("špela ćirić đurđa łukasz ő"_cp),
       true},
      {"Ana Marija", "ana  marija", false},  // blanks inside stay
      {"Ana", "Anja", false},
      {"", "  ", true},
  };
  for (const auto& c : cases) EXPECT_EQ(same_learner(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(LearnerName, OnlyLettersAreFolded) {
  for (const char ch : std::string("0123456789 .,-'\"+=@*")) EXPECT_EQ(fold_case(ch), ch) << ch;
  // CP852 keeps accented letters above 0x7F too, so a fold that shifted that whole range would
  // change this byte.
  EXPECT_EQ(fold_case(static_cast<char>(0xB0)), static_cast<char>(0xB0));  // ░
}

}  // namespace
}  // namespace drux::stats
