// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 852 is the one character set inside drux. This is the only place
// that knows how its 256 codes look in Unicode; the terminal edge and the
// readers of UTF-8 text go through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drux::cp852 {

// The glyph shown for a code: 1..31 and 127 are the PC glyphs (☺ … ↑ ↓ → ← ⌂),
// 0 shows as a blank, 128..255 are the code page 852 letters and box pieces.
char32_t to_unicode(std::uint8_t code);

// The code page 852 code of a Unicode character, if the code page has it.
// Control characters map to themselves (U+0001..U+001F, U+007F), as do the
// PC glyphs that stand for them.
std::optional<std::uint8_t> from_unicode(char32_t ch);

// UTF-8 encoding of the glyph of `code`.
std::string_view glyph_utf8(std::uint8_t code);

// A whole UTF-8 text converted; a character that code page 852 lacks, or a
// malformed sequence, becomes `replacement`.
std::string from_utf8(std::string_view utf8, char replacement = '?');

// A code page 852 text as UTF-8, every byte as its glyph (control codes as
// their PC glyphs).
std::string to_utf8(std::string_view text);

// True when `bytes` is valid UTF-8 and holds at least one multi-byte sequence.
bool looks_like_utf8(std::string_view bytes);

// Decodes one UTF-8 sequence at the start of `bytes`. Returns the number of
// bytes used (0 when the sequence is incomplete but may still be completed,
// -1 when it is malformed).
int decode_utf8(std::string_view bytes, char32_t& out);

}  // namespace drux::cp852
