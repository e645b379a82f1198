// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the programs are written in the sources as UTF-8 and stored as
// code page 852: "pomoč"_cp is converted while compiling, so a letter that
// the code page lacks is a compile error, not a '?' on screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cp852_table.h"

namespace drux::cp852 {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <std::size_t N>
struct Cp852Text {
  char bytes[N]{};
  std::size_t size = 0;
  constexpr const char* c_str() const { return bytes; }
  constexpr operator std::string_view() const { return {bytes, size}; }
};

constexpr unsigned char code_of(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  for (unsigned i = 128; i < 256; ++i)
    if (kUnicode[i] == cp) return static_cast<unsigned char>(i);
  for (unsigned i = 1; i < 32; ++i)
    if (kUnicode[i] == cp) return static_cast<unsigned char>(i);
  if (cp == kUnicode[127]) return 127;
  throw "character missing from code page 852";
}

template <std::size_t N>
constexpr Cp852Text<N> convert(const Utf8Literal<N>& in) {
  Cp852Text<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {
    auto c = static_cast<unsigned char>(in.bytes[i]);
    char32_t cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else {
      cp = c & 0x07;
      len = 4;
    }
    for (std::size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(in.bytes[i + k]) & 0x3F);
    out.bytes[out.size++] = static_cast<char>(code_of(cp));
    i += len;
  }
  out.bytes[out.size] = '\0';
  return out;
}

template <Utf8Literal S>
struct Holder {
  static constexpr auto value = convert(S);
};

}  // namespace drux::cp852

namespace drux {

// A code page 852 text as a NUL-terminated string_view with static lifetime.
// Bind it by reference or as a string_view rather than making a temporary
// from it (a std::string in a braced list, std::string(".."_cp) + x): clang
// 14 crashes when it tries to fold such an expression into a constant.
template <cp852::Utf8Literal S>
constexpr const auto& operator""_cp() {
  return cp852::Holder<S>::value;
}

}  // namespace drux
