// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ascii_glyphs.h"
#include "platform/key_decoder.h"
#include "support/iconv_byte.h"

namespace drux::platform {
namespace {

using test::iconv_from_ibm852;

TEST(Charset, SingleByteSetsShowWhatTheCLibraryConvertsAndStandInsForTheRest) {
  const std::pair<Charset, const char*> sets[] = {{Charset::kLatin2, "ISO-8859-2"},
                                                  {Charset::kCp1250, "CP1250"}};
  for (auto [set, name] : sets) {
    // 0x9F is č, which both sets contain, so an empty answer means that the library lacks the
    // conversion and not that the set lacks the letter.
    if (iconv_from_ibm852(name, 0x9F).empty()) GTEST_SKIP() << "iconv lacks " << name;
    for (int code = 128; code <= 255; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      const std::string own = iconv_from_ibm852(name, c);
      const std::string expected = own.empty() ? std::string(1, ascii_stand_in(c)) : own;
      EXPECT_EQ(std::string(glyph(set, c)), expected) << name << " code " << code;
      // What the terminal sends back for a shown letter is that letter.
      if (!own.empty()) {
        EXPECT_EQ(decode_byte(set, static_cast<unsigned char>(own[0])), c);
      }
    }
  }
}

TEST(Charset, EverySloveneLetterShowsAsItselfOutsideAscii) {
  const std::string_view letters = "\x9F\xAC\xE7\xE6\xA7\xA6\x86\x8F\xD0\xD1";  // čČšŠžŽćĆđĐ
  for (Charset set : {Charset::kLatin2, Charset::kCp1250}) {
    EXPECT_TRUE(shows_letters(set));
    for (char ch : letters) {
      auto shown = glyph(set, static_cast<std::uint8_t>(ch));
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_GE(static_cast<unsigned char>(shown[0]), 0x80) << int(static_cast<unsigned char>(ch));
    }
  }
  EXPECT_FALSE(shows_letters(Charset::kAscii));
  // č becomes c, the carriage return is dropped, the line feed stays, and 0x1B, the PC's left
  // arrow, becomes <.
  EXPECT_EQ(encode(Charset::kAscii, "\x9F\r\n\x1B"), "c\n<");
}

TEST(Charset, CodesetNamesAsLocalesGiveThem) {
  // Case and hyphens do not matter, and a set that is not supported, such as ISO-8859-1, falls
  // back to ASCII.
  const std::pair<const char*, Charset> cases[] = {
      {"UTF-8", Charset::kUtf8},           {"utf8", Charset::kUtf8},
      {"ISO-8859-2", Charset::kLatin2},    {"ISO8859-2", Charset::kLatin2},
      {"CP1250", Charset::kCp1250},        {"windows-1250", Charset::kCp1250},
      {"ANSI_X3.4-1968", Charset::kAscii}, {"ISO-8859-1", Charset::kAscii},
  };
  for (auto [name, set] : cases) EXPECT_EQ(charset_named(name), set) << name;
}

TEST(Charset, KeyDecoderReadsSingleByteLetters) {
  KeyDecoder d;
  d.set_charset(Charset::kLatin2);
  // The literal is split because a hex escape takes every hex digit after it, and the a would be
  // read as part of \xB9.
  d.feed(
      "\xE8\xB9"
      "a\xA4",
      0);  // č š a, then a byte of no letter code page 852 has
  EXPECT_EQ(d.next(100), 0x9F);
  EXPECT_EQ(d.next(100), 0xE7);
  EXPECT_EQ(d.next(100), 'a');
  EXPECT_EQ(d.next(100), 0xCF);  // ¤ is in both
  KeyDecoder w;
  w.set_charset(Charset::kCp1250);
  w.feed("\x8A\x9E", 0);  // Š ž, where ISO-8859-2 has control codes
  EXPECT_EQ(w.next(100), 0xE6);
  EXPECT_EQ(w.next(100), 0xA7);
  EXPECT_FALSE(w.next(100));
}

}  // namespace
}  // namespace drux::platform
