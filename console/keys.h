// Key codes: an ordinary key is its code page 852 character code (1..255), an
// extended key is 300 plus its PC scan code.
#pragma once

namespace drux::keys {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlY = 25;
inline constexpr int kEsc = 27;
inline constexpr int kF1 = 359;
inline constexpr int kF2 = 360;
inline constexpr int kF3 = 361;
inline constexpr int kF4 = 362;
inline constexpr int kF5 = 363;
inline constexpr int kF6 = 364;
inline constexpr int kF7 = 365;
inline constexpr int kF8 = 366;
inline constexpr int kF9 = 367;
inline constexpr int kF10 = 368;
inline constexpr int kF11 = 433;
inline constexpr int kF12 = 434;
inline constexpr int kHome = 371;
inline constexpr int kUp = 372;
inline constexpr int kPageUp = 373;
inline constexpr int kLeft = 375;
inline constexpr int kRight = 377;
inline constexpr int kEnd = 379;
inline constexpr int kDown = 380;
inline constexpr int kPageDown = 381;
inline constexpr int kIns = 382;
inline constexpr int kDel = 383;

inline constexpr int kExtendedBase = 300;

}  // namespace drux::keys
