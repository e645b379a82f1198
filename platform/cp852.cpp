// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp852.h"

#include <array>
#include <unordered_map>

#include "platform/cp852_table.h"

namespace drux::cp852 {
namespace {

// Picks the shortest form by range and puts the high bits in the lead byte, six in each byte after
// it: § (U+00A7) becomes C2 A7.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct Tables {
  std::array<std::string, 256> utf8;
  std::unordered_map<char32_t, std::uint8_t> reverse;
  Tables() {
    for (int i = 0; i < 256; ++i) append_utf8(utf8[i], kUnicode[i]);
    // A printable code wins over a PC glyph that looks the same (§ is 245,
    // not 21).
    for (int i = 32; i < 256; ++i) reverse.emplace(kUnicode[i], static_cast<std::uint8_t>(i));
    // emplace keeps an entry that is already there, so this loop must run after the one for 32 to
    // 255.
    for (int i = 1; i < 32; ++i) reverse.emplace(kUnicode[i], static_cast<std::uint8_t>(i));
    // Assignment, unlike emplace, overwrites: a control character such as LF maps to its own code
    // whatever the loops above entered.
    for (char32_t c = 1; c < 32; ++c) reverse[c] = static_cast<std::uint8_t>(c);
    reverse[0x7F] = 0x7F;
    reverse[0x20] = 0x20;  // the blank, not NUL
  }
};

// Built on the first call and kept until the program ends, so the views glyph_utf8 returns into
// these strings stay valid.
const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

char32_t to_unicode(std::uint8_t code) {
  return kUnicode[code];
}

std::optional<std::uint8_t> from_unicode(char32_t ch) {
  // The loops that fill the reverse map start at 1, so NUL has to be answered here.
  if (ch == 0) return std::uint8_t{0};
  const auto& r = tables().reverse;
  auto it = r.find(ch);
  if (it == r.end()) return std::nullopt;
  return it->second;
}

std::string_view glyph_utf8(std::uint8_t code) {
  return tables().utf8[code];
}

// Returns the bytes used, 0 when the input is empty or stops inside a sequence, −1 when it is
// malformed; `out` is written only on success.
int decode_utf8(std::string_view b, char32_t& out) {
  if (b.empty()) return 0;
  auto c0 = static_cast<unsigned char>(b[0]);
  int len;
  char32_t cp;
  if (c0 < 0x80) {
    out = c0;
    return 1;
  } else if (c0 >= 0xC2 && c0 <= 0xDF) {
    len = 2;
    cp = c0 & 0x1F;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    len = 3;
    cp = c0 & 0x0F;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    len = 4;
    cp = c0 & 0x07;
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    // The bytes up to here were valid, so this is a cut sequence, not a malformed one.
    if (static_cast<std::size_t>(i) >= b.size()) return 0;
    auto c = static_cast<unsigned char>(b[i]);
    if ((c & 0xC0) != 0x80) return -1;
    // The second byte already tells overlong forms, surrogates and code
    // points past U+10FFFF, which no further byte can mend.
    if (i == 1 && ((c0 == 0xE0 && c < 0xA0) || (c0 == 0xED && c > 0x9F) ||
                   (c0 == 0xF0 && c < 0x90) || (c0 == 0xF4 && c > 0x8F)))
      return -1;
    // Six more bits a step: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return -1;
  out = cp;
  return len;
}

std::string from_utf8(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t cp = 0;
    int n = decode_utf8(utf8, cp);
    if (n <= 0) {
      out += replacement;
      // Skipping a single byte lets decoding resume at the next lead byte; a cut E2 82 therefore
      // gives two replacements.
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(static_cast<std::size_t>(n));
    if (auto code = from_unicode(cp))
      out += static_cast<char>(*code);
    else
      out += replacement;
  }
  return out;
}

std::string to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) out += glyph_utf8(static_cast<std::uint8_t>(c));
  return out;
}

// Pure ASCII and empty input give false, since they hold no multi-byte sequence; one malformed or
// cut sequence also gives false.
bool looks_like_utf8(std::string_view bytes) {
  bool multi = false;
  while (!bytes.empty()) {
    char32_t cp = 0;
    int n = decode_utf8(bytes, cp);
    if (n <= 0) return false;
    if (n > 1) multi = true;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return multi;
}

}  // namespace drux::cp852
