// SPDX-License-Identifier: GPL-3.0-or-later
// The key caps of the Slovene PC keyboard as the guide draws them: where
// each sits and the lesson that brings it in.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/cp852_literal.h"

namespace drux::guide {

enum class KeyRow : std::uint8_t { upper, home, lower };

struct KeyCap {
  char ch;  // code page 852
  KeyRow row;
  int left;   // left column of the 5 × 3 cap
  int stage;  // the lesson that introduces the key
  bool home;  // a home key: double frame, the resting place of a finger
};

// The caps sit where the keys of the Slovene PC keyboard sit, on a
// 6-column pitch: each row is staggered against the home row the way the
// real key rows are, a key of the upper row two columns left of the home
// key below it and a key of the lower row three columns right of the one
// above it. A home key's stage is the lesson of
// the home row in which the learner starts pressing it.
inline constexpr std::array kCaps{
    // upper row
    KeyCap{'Q', KeyRow::upper, 4, 15, false},
    KeyCap{'W', KeyRow::upper, 10, 15, false},
    KeyCap{'E', KeyRow::upper, 16, 7, false},
    KeyCap{'R', KeyRow::upper, 22, 6, false},
    KeyCap{'T', KeyRow::upper, 28, 12, false},
    KeyCap{'Z', KeyRow::upper, 34, 12, false},
    KeyCap{'U', KeyRow::upper, 40, 6, false},
    KeyCap{'I', KeyRow::upper, 46, 7, false},
    KeyCap{'O', KeyRow::upper, 52, 10, false},
    KeyCap{'P', KeyRow::upper, 58, 10, false},
    KeyCap{"Š"_cp.bytes[0], KeyRow::upper, 64, 13, false},
    KeyCap{"Đ"_cp.bytes[0], KeyRow::upper, 70, 14, false},
    // home row
    KeyCap{'A', KeyRow::home, 6, 2, true},
    KeyCap{'S', KeyRow::home, 12, 4, true},
    KeyCap{'D', KeyRow::home, 18, 3, true},
    KeyCap{'F', KeyRow::home, 24, 1, true},
    KeyCap{'G', KeyRow::home, 30, 5, false},
    KeyCap{'H', KeyRow::home, 36, 5, false},
    KeyCap{'J', KeyRow::home, 42, 1, true},
    KeyCap{'K', KeyRow::home, 48, 3, true},
    KeyCap{'L', KeyRow::home, 54, 4, true},
    KeyCap{"Č"_cp.bytes[0], KeyRow::home, 60, 2, true},
    KeyCap{"Ć"_cp.bytes[0], KeyRow::home, 66, 14, false},
    KeyCap{"Ž"_cp.bytes[0], KeyRow::home, 72, 14, false},
    // lower row
    KeyCap{'Y', KeyRow::lower, 9, 15, false},
    KeyCap{'X', KeyRow::lower, 15, 15, false},
    KeyCap{'C', KeyRow::lower, 21, 9, false},
    KeyCap{'V', KeyRow::lower, 27, 8, false},
    KeyCap{'B', KeyRow::lower, 33, 11, false},
    KeyCap{'N', KeyRow::lower, 39, 11, false},
    KeyCap{'M', KeyRow::lower, 45, 8, false},
    KeyCap{',', KeyRow::lower, 51, 9, false},
    KeyCap{'.', KeyRow::lower, 57, 13, false},
    KeyCap{'-', KeyRow::lower, 63, 14, false},
};

// The digit row as the digit lessons draw it: on the same pitch, its first
// cap a column left of Q.
inline constexpr std::string_view kDigitKeys = "1234567890'+";
inline constexpr int kDigitCapLeft = 3;

// The space bar of the guide's pictures: the columns of its double frame
// and what is written in it from the column after the left one.
inline constexpr int kSpaceBarLeft = 17;
inline constexpr int kSpaceBarRight = 59;
inline constexpr auto kSpaceBarText = "     P  R  E  S  L  E  D  N  I  C  A"_cp;

}  // namespace drux::guide
