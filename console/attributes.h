// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed attributes of the screens by what they look like: foreground in
// the low nibble, background in the high one, as the text screen holds
// them. Unlike the colour roles of the scheme, a monochrome display keeps
// them as they are.
#pragma once

#include <cstdint>

namespace drux::console {

inline constexpr std::uint8_t kGreyOnBlack = 0x07;
inline constexpr std::uint8_t kWhiteOnBlack = 0x0F;
inline constexpr std::uint8_t kYellowOnBlack = 0x0E;
inline constexpr std::uint8_t kCyanOnBlack = 0x0B;
inline constexpr std::uint8_t kWhiteOnBlue = 0x1F;
// Headings, bars and the fields a learner types into.
inline constexpr std::uint8_t kBlackOnGrey = 0x70;
// The line mark of the template window.
inline constexpr std::uint8_t kBlackOnWhite = 0xF0;
inline constexpr std::uint8_t kBlinkingWhiteOnBlack = 0x8F;
inline constexpr std::uint8_t kBlinkingCyanOnBlack = 0x8B;

// Colours as set_foreground and set_background take them.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kWhite = 15;

}  // namespace drux::console
