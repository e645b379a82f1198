// SPDX-License-Identifier: GPL-3.0-or-later
// A Slovene noun after a count takes one of four forms: 1, 101, 201 ...
// the singular, 2, 102 ... the dual, 3 and 4, 103 ... the plural, all other
// counts the genitive plural ("1 učenec, 2 učenca, 3 učenci, 5 učencev").
#pragma once

#include <string_view>

namespace drux::content {

constexpr std::string_view counted(long n, std::string_view one, std::string_view two,
                                   std::string_view few, std::string_view many) {
  const long last = (n < 0 ? -n : n) % 100;
  if (last == 1) return one;
  if (last == 2) return two;
  if (last == 3 || last == 4) return few;
  return many;
}

}  // namespace drux::content
