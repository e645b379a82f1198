// SPDX-License-Identifier: GPL-3.0-or-later
// What a terminal that cannot show UTF-8 gets for each code page 852 code:
// the letter without its accent, and plain punctuation for the box and
// block pieces, so that frames, logos and the keyboard stay readable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace drux::platform {

// A printable ASCII character (32..126) for every code.
char ascii_stand_in(std::uint8_t code);

// A code page 852 text with every byte as its stand-in.
std::string to_ascii(std::string_view text);

}  // namespace drux::platform
