// SPDX-License-Identifier: GPL-3.0-or-later
// Course sources, typed names and terminal input reach code page 852 through
// one UTF-8 decoder. Checked here against a decoder written from the table
// of well-formed byte sequences, so that an overlong form, a surrogate or a
// cut-off letter cannot slip past as some other character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp852.h"

namespace {

namespace cp852 = drux::cp852;

struct Reference {
  int length;  // bytes of a whole well-formed sequence; 0 when cut off; -1 when malformed
  char32_t code = 0;
};

// The well-formed UTF-8 sequences, byte by byte: the range the second byte
// may take depends on the first, every later one is 80..BF.
Reference reference_decode(std::string_view s) {
  if (s.empty()) return {0};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {1, b0};
  int length;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t code;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, code = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, code = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, code = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {-1};
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return {0};
    const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return {-1};
    code = (code << 6) | (b & 0x3F);
  }
  return {length, code};
}

bool well_formed(std::string_view s) {
  while (!s.empty()) {
    const Reference r = reference_decode(s);
    if (r.length <= 0) return false;
    s.remove_prefix(static_cast<std::size_t>(r.length));
  }
  return true;
}

// The length the first byte announces (1 for anything that is no lead).
std::size_t announced(unsigned char b0) {
  return b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
}

// The round trip below is only the identity if no two printable codes share
// a glyph; a table edit that broke that must stop the run at once.
int check_table() {
  for (int a = 32; a < 256; ++a) {
    const char32_t g = cp852::to_unicode(static_cast<std::uint8_t>(a));
    if (g < 0x20 || g == 0x7F || g > 0x10FFFF || (g >= 0xD800 && g <= 0xDFFF)) __builtin_trap();
    for (int b = a + 1; b < 256; ++b)
      if (cp852::to_unicode(static_cast<std::uint8_t>(b)) == g) __builtin_trap();
  }
  return 0;
}

void check_decoder(std::string_view in) {
  bool multi = false;
  bool all_whole = true;
  for (std::size_t at = 0; at < in.size(); ++at) {
    const std::string_view s = in.substr(at);
    char32_t code = 0xFFFFFFFF;
    const int n = cp852::decode_utf8(s, code);
    const Reference r = reference_decode(s);
    if (r.length > 0) {
      if (n != r.length || code != r.code) __builtin_trap();
    } else if (r.length == 0) {
      // A letter cut off by a read must wait for the rest, not be refused.
      if (n != 0) __builtin_trap();
    } else {
      // Malformed; a 0 is only for bytes that run out before the announced
      // length, with nothing but continuation bytes after the lead.
      if (n > 0) __builtin_trap();
      if (n == 0) {
        if (s.size() >= announced(static_cast<unsigned char>(s[0]))) __builtin_trap();
        for (std::size_t i = 1; i < s.size(); ++i)
          if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) __builtin_trap();
      }
    }
    if (n > 0 && static_cast<std::size_t>(n) > s.size()) __builtin_trap();
  }
  // Walking sequence by sequence, as the converters do.
  for (std::string_view s = in; !s.empty();) {
    const Reference r = reference_decode(s);
    if (r.length <= 0) {
      all_whole = false;
      break;
    }
    if (r.length > 1) multi = true;
    s.remove_prefix(static_cast<std::size_t>(r.length));
  }
  if (cp852::looks_like_utf8(in) != (all_whole && multi)) __builtin_trap();
}

void check_conversion(std::string_view in) {
  // One code per character at most, and a character is at least one byte.
  const std::string out = cp852::from_utf8(in);
  if (out.size() > in.size()) __builtin_trap();
  if (well_formed(in)) {
    std::size_t characters = 0;
    for (std::string_view s = in; !s.empty(); ++characters)
      s.remove_prefix(static_cast<std::size_t>(reference_decode(s).length));
    if (out.size() != characters) __builtin_trap();
  }
}

void check_round_trip(std::string_view text) {
  // The same bytes taken as code page 852 text: shown as glyphs and read
  // back, every code keeps its glyph, and every printable code is itself.
  const std::string utf8 = cp852::to_utf8(text);
  if (!well_formed(utf8)) __builtin_trap();
  bool beyond_ascii = false;
  for (char c : text) {
    const char32_t g = cp852::to_unicode(static_cast<std::uint8_t>(c));
    if (g >= 0x80) beyond_ascii = true;
  }
  if (cp852::looks_like_utf8(utf8) != beyond_ascii) __builtin_trap();
  const std::string back = cp852::from_utf8(utf8);
  if (back.size() != text.size()) __builtin_trap();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto was = static_cast<std::uint8_t>(text[i]);
    const auto now = static_cast<std::uint8_t>(back[i]);
    if (was >= 32 && now != was) __builtin_trap();
    if (cp852::to_unicode(now) != cp852::to_unicode(was)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return check_table();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  check_decoder(in);
  check_conversion(in);
  check_round_trip(in);
  return 0;
}
