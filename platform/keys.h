// SPDX-License-Identifier: GPL-3.0-or-later
// Key codes: an ordinary key is its code page 852 character code (1..255), an
// extended key is 300 plus its PC scan code, as the PC keyboard reports it.
#pragma once

namespace drux::keys {

inline constexpr int kExtendedBase = 300;

// The extended key with this PC scan code.
constexpr int extended(int scan_code) {
  return kExtendedBase + scan_code;
}

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlY = 25;
inline constexpr int kEsc = 27;
inline constexpr int kF1 = extended(59);
inline constexpr int kF2 = extended(60);
inline constexpr int kF3 = extended(61);
inline constexpr int kF4 = extended(62);
inline constexpr int kF5 = extended(63);
inline constexpr int kF6 = extended(64);
inline constexpr int kF7 = extended(65);
inline constexpr int kF8 = extended(66);
inline constexpr int kF9 = extended(67);
inline constexpr int kF10 = extended(68);
inline constexpr int kF11 = extended(133);
inline constexpr int kF12 = extended(134);
inline constexpr int kHome = extended(71);
inline constexpr int kUp = extended(72);
inline constexpr int kPageUp = extended(73);
inline constexpr int kLeft = extended(75);
inline constexpr int kRight = extended(77);
inline constexpr int kEnd = extended(79);
inline constexpr int kDown = extended(80);
inline constexpr int kPageDown = extended(81);
inline constexpr int kIns = extended(82);
inline constexpr int kDel = extended(83);
inline constexpr int kShiftTab = extended(15);
inline constexpr int kAltN = extended(49);

}  // namespace drux::keys
