// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/charset.h"

#include <langinfo.h>

#include <array>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include "platform/ascii_glyphs.h"
#include "platform/cp852.h"

namespace drux::platform {
namespace {

using Upper = std::array<std::uint8_t, 128>;

// The byte of each code page 852 code from 128 up in ISO-8859-2 and in
// Windows-1250, 0 where the set lacks it (made with Python's codecs, and
// checked against iconv by the tests).
constexpr Upper kLatin2 = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xF9, 0xE6, 0xE7,
    0xB3, 0xEB, 0xD5, 0xF5, 0xEE, 0xAC, 0xC4, 0xC6,  // 128-143
    0xC9, 0xC5, 0xE5, 0xF4, 0xF6, 0xA5, 0xB5, 0xA6,
    0xB6, 0xD6, 0xDC, 0xAB, 0xBB, 0xA3, 0xD7, 0xE8,  // 144-159
    0xE1, 0xED, 0xF3, 0xFA, 0xA1, 0xB1, 0xAE, 0xBE,
    0xCA, 0xEA, 0x00, 0xBC, 0xC8, 0xBA, 0x00, 0x00,  // 160-175
    0x00, 0x00, 0x00, 0x00, 0x00, 0xC1, 0xC2, 0xCC,
    0xAA, 0x00, 0x00, 0x00, 0x00, 0xAF, 0xBF, 0x00,  // 176-191
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC3, 0xE3,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4,  // 192-207
    0xF0, 0xD0, 0xCF, 0xCB, 0xEF, 0xD2, 0xCD, 0xCE,
    0xEC, 0x00, 0x00, 0x00, 0x00, 0xDE, 0xD9, 0x00,  // 208-223
    0xD3, 0xDF, 0xD4, 0xD1, 0xF1, 0xF2, 0xA9, 0xB9,
    0xC0, 0xDA, 0xE0, 0xDB, 0xFD, 0xDD, 0xFE, 0xB4,  // 224-239
    0xAD, 0xBD, 0xB2, 0xB7, 0xA2, 0xA7, 0xF7, 0xB8,
    0xB0, 0xA8, 0xFF, 0xFB, 0xD8, 0xF8, 0x00, 0xA0,  // 240-255
};
// Indexed by code minus 128, like the table above, but the sets differ in places: code 141 is
// entry 13, 0x8F here and 0xAC there.
constexpr Upper kCp1250 = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xF9, 0xE6, 0xE7,
    0xB3, 0xEB, 0xD5, 0xF5, 0xEE, 0x8F, 0xC4, 0xC6,  // 128-143
    0xC9, 0xC5, 0xE5, 0xF4, 0xF6, 0xBC, 0xBE, 0x8C,
    0x9C, 0xD6, 0xDC, 0x8D, 0x9D, 0xA3, 0xD7, 0xE8,  // 144-159
    0xE1, 0xED, 0xF3, 0xFA, 0xA5, 0xB9, 0x8E, 0x9E,
    0xCA, 0xEA, 0xAC, 0x9F, 0xC8, 0xBA, 0xAB, 0xBB,  // 160-175
    0x00, 0x00, 0x00, 0x00, 0x00, 0xC1, 0xC2, 0xCC,
    0xAA, 0x00, 0x00, 0x00, 0x00, 0xAF, 0xBF, 0x00,  // 176-191
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC3, 0xE3,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4,  // 192-207
    0xF0, 0xD0, 0xCF, 0xCB, 0xEF, 0xD2, 0xCD, 0xCE,
    0xEC, 0x00, 0x00, 0x00, 0x00, 0xDE, 0xD9, 0x00,  // 208-223
    0xD3, 0xDF, 0xD4, 0xD1, 0xF1, 0xF2, 0x8A, 0x9A,
    0xC0, 0xDA, 0xE0, 0xDB, 0xFD, 0xDD, 0xFE, 0xB4,  // 224-239
    0xAD, 0xBD, 0xB2, 0xA1, 0xA2, 0xA7, 0xF7, 0xB8,
    0xB0, 0xA8, 0xFF, 0xFB, 0xD8, 0xF8, 0x00, 0xA0,  // 240-255
};

// Null means the set has no upper-half table, for UTF-8 as much as for ASCII; decode_byte relies
// on that to turn both away.
const Upper* upper_half(Charset c) {
  if (c == Charset::kLatin2) return &kLatin2;
  if (c == Charset::kCp1250) return &kCp1250;
  return nullptr;
}

// The glyph bytes of all 256 codes in a single-byte set, stand-ins included.
using Glyphs = std::array<char, 256>;

Glyphs single_byte_glyphs(const Upper* upper) {
  Glyphs g{};
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const std::uint8_t own = code >= 128 && upper ? (*upper)[code - 128] : 0;
    g[static_cast<std::size_t>(code)] = own ? static_cast<char>(own) : ascii_stand_in(c);
  }
  return g;
}

// The tables are built on the first call and live until the program ends, so the views glyph()
// returns stay valid. UTF-8 would get the ASCII table here, so glyph() branches off before.
const Glyphs& glyphs_of(Charset c) {
  static const Glyphs ascii = single_byte_glyphs(nullptr);
  static const Glyphs latin2 = single_byte_glyphs(&kLatin2);
  static const Glyphs cp1250 = single_byte_glyphs(&kCp1250);
  if (c == Charset::kLatin2) return latin2;
  if (c == Charset::kCp1250) return cp1250;
  return ascii;
}

}  // namespace

// Compares only letters and digits, in upper case, so "ISO-8859-2" and "iso8859_2" both become
// ISO88592. An unlisted or empty name falls back to ASCII.
Charset charset_named(std::string_view codeset) {
  std::string name;
  for (char ch : codeset)
    if (std::isalnum(static_cast<unsigned char>(ch)))
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (name == "UTF8") return Charset::kUtf8;
  if (name == "ISO88592" || name == "LATIN2") return Charset::kLatin2;
  if (name == "CP1250" || name == "WINDOWS1250") return Charset::kCp1250;
  return Charset::kAscii;
}

// The names must match exactly, so "C.UTF-8" is left alone; `loaded_name` counts only when
// `loaded` is true.
bool coerce_to_utf8(bool loaded, std::string_view loaded_name) {
  return !loaded || loaded_name == "C" || loaded_name == "POSIX";
}

LocaleChoice choose_locale() {
  LocaleChoice choice;
  // The order of precedence setlocale itself follows; an empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      choice.asked = v;
      break;
    }
  }
  if (choice.asked.empty()) choice.asked = "C";
  const char* loaded = std::setlocale(LC_CTYPE, "");
  choice.missing = loaded == nullptr;
  if (!coerce_to_utf8(loaded != nullptr, loaded ? loaded : "")) {
    choice.charset = charset_named(nl_langinfo(CODESET));
    return choice;
  }
  // The names C.UTF-8 goes by, and a locale most systems that lack it have.
  for (const char* utf8 : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    // A failed setlocale changes nothing, so the next name can be tried.
    if (!std::setlocale(LC_CTYPE, utf8)) continue;
    choice.coerced = true;
    choice.charset = charset_named(nl_langinfo(CODESET));
    // LC_ALL outranks LC_CTYPE in a child's environment.
    const char* all = std::getenv("LC_ALL");
    // With LC_ALL=C, LC_ALL is replaced; with only LANG=C, LC_CTYPE is set and the other
    // categories keep following LANG.
    setenv(all && *all ? "LC_ALL" : "LC_CTYPE", utf8, 1);
    return choice;
  }
  choice.no_utf8 = true;
  // Puts a known locale in force before its codeset is read; a C or POSIX locale that did load
  // simply stays.
  if (!loaded) std::setlocale(LC_CTYPE, "C");
  choice.charset = charset_named(nl_langinfo(CODESET));
  return choice;
}

// Also changes the process's LC_CTYPE. When the environment's locale will not load, the one in
// force stays and its set is returned.
Charset locale_charset() {
  std::setlocale(LC_CTYPE, "");
  return charset_named(nl_langinfo(CODESET));
}

std::string_view glyph(Charset c, std::uint8_t code) {
  if (c == Charset::kUtf8) return cp852::glyph_utf8(code);
  return {&glyphs_of(c)[code], 1};
}

std::string encode(Charset c, std::string_view cp852_text) {
  std::string out;
  for (char ch : cp852_text) {
    // Line ends are caught before glyph(), which would turn codes 10 and 13 into visible glyphs.
    // "A\r\nB" becomes "A\nB", and a lone CR vanishes.
    if (ch == '\n')
      out += ch;
    else if (ch != '\r')
      out += glyph(c, static_cast<std::uint8_t>(ch));
  }
  return out;
}

std::optional<std::uint8_t> decode_byte(Charset c, unsigned char byte) {
  const Upper* upper = upper_half(c);
  // Turning away bytes below 0x80 also keeps the 0 entries, which mark missing codes, from
  // matching. Byte 0xAC is entry 13, code 141, in ISO-8859-2 but entry 42, code 170, in
  // Windows-1250.
  if (!upper || byte < 0x80) return std::nullopt;
  for (std::size_t i = 0; i < upper->size(); ++i)
    if ((*upper)[i] == byte) return static_cast<std::uint8_t>(128 + i);
  return std::nullopt;
}

}  // namespace drux::platform
