// SPDX-License-Identifier: GPL-3.0-or-later
// The character set of the terminal's locale, and how code page 852 looks in
// it. UTF-8 shows every glyph; ISO-8859-2 and Windows-1250 show the letters
// (and a few signs) as themselves and the box and block pieces as ASCII
// stand-ins; any other set (C, POSIX) has only the ASCII stand-ins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drux::platform {

enum class Charset { kUtf8, kLatin2, kCp1250, kAscii };

// The set of a codeset name as nl_langinfo(CODESET) gives it.
Charset charset_named(std::string_view codeset);

// What the start-up makes of the locale the environment names (LC_ALL,
// LC_CTYPE, LANG), for the characters of the terminal.
struct LocaleChoice {
  Charset charset = Charset::kAscii;
  std::string asked;     // the name the environment gave, "C" when none
  bool missing = false;  // the system could not load `asked`
  bool coerced = false;  // a UTF-8 locale stands in for `asked`
  bool no_utf8 = false;  // one should have, but the system has none
};

// Whether a UTF-8 locale takes the place of the one asked for: when that
// one could not be loaded, or is the plain C or POSIX locale, whose
// characters are ASCII only though the terminal of today speaks UTF-8. A
// locale that loads with a set of its own (ISO-8859-1, say) says what the
// terminal shows, and stays.
bool coerce_to_utf8(bool loaded, std::string_view loaded_name);

// LC_CTYPE as the environment chooses it, coerced as above when a UTF-8
// locale is installed. A coercion is handed on to the programs started
// from this one (the viewer), so that they read what the terminal shows.
LocaleChoice choose_locale();

// The set of LC_CTYPE as the environment chooses it, coerced or not: what
// a text for stdout or stderr is written in. After choose_locale() has
// coerced, the environment names the UTF-8 locale too.
Charset locale_charset();

// Whether the set can show each letter of the Slovene alphabet as itself.
inline bool shows_letters(Charset c) {
  return c != Charset::kAscii;
}

// The bytes that show `code` in the set; a code it lacks gets its ASCII
// stand-in.
std::string_view glyph(Charset c, std::uint8_t code);

// A code page 852 text for a stream in the set: line ends (LF) stay, CR goes,
// every other byte shows as its glyph.
std::string encode(Charset c, std::string_view cp852_text);

// The code page 852 code of a byte from 0x80 up in a single-byte set;
// nothing for UTF-8 and ASCII, and for a byte the code page lacks.
std::optional<std::uint8_t> decode_byte(Charset c, unsigned char byte);

}  // namespace drux::platform
