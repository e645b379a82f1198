// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/ascii_glyphs.h"
#include "platform/cp852.h"
#include "support/iconv_byte.h"

namespace drux {
namespace {

// The C library's own idea of one code page 852 byte, as UTF-8.
std::string iconv_ibm852(unsigned char code) {
  return test::iconv_from_ibm852("UTF-8", code);
}

TEST(GlyphTable, UpperHalfMatchesTheCLibrary) {
  // 0xAC is Č, so an empty answer can only mean that the whole conversion is missing.
  if (iconv_ibm852(0xAC).empty()) GTEST_SKIP() << "iconv has no IBM852 here";
  for (int code = 128; code <= 255; ++code)
    EXPECT_EQ(cp852::glyph_utf8(static_cast<std::uint8_t>(code)),
              iconv_ibm852(static_cast<unsigned char>(code)))
        << "code " << code;
}

TEST(GlyphTable, ControlCodesShowAsPcGlyphsAndNeverReachTheTerminal) {
  const std::pair<int, const char*> pc[] = {{1, "☺"},  {2, "☻"},  {7, "•"},   {8, "◘"},
                                            {10, "◙"}, {13, "♪"}, {24, "↑"},  {25, "↓"},
                                            {26, "→"}, {27, "←"}, {127, "⌂"}, {0, " "}};
  for (auto [code, glyph] : pc)
    EXPECT_EQ(cp852::glyph_utf8(static_cast<std::uint8_t>(code)), glyph) << code;
  // Every code is tried against the control ranges of Unicode, below 0x20, 0x7F and 0x80 to 0x9F;
  // a terminal could act on one of those instead of showing it.
  for (int code = 0; code <= 255; ++code) {
    char32_t u = cp852::to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << "code " << code;
  }
}

TEST(GlyphTable, EveryLetterAndBoxPieceReadsBackAsItsCode) {
  // The round starts at 32 because codes need not be unique below it: 0 shows as a space, which
  // reads back as 32.
  for (int code = 32; code <= 255; ++code) {
    auto back = cp852::from_unicode(cp852::to_unicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back) << code;
    EXPECT_EQ(*back, code);
  }
}

TEST(AsciiStandIns, PrintableEverywhereAndShapedLikeTheGlyph) {
  for (int code = 0; code <= 255; ++code) {
    char c = platform::ascii_stand_in(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << code;
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(c, code);
    }
  }
  // Corners become +, double lines = and |, single lines - and |, the full block # and the light
  // shade a colon. Letters, on the next line, lose their marks and keep their case.
  EXPECT_EQ(platform::to_ascii("\xC9\xCD\xBB\xBA\xC4\xB3\xDA\xDB\xB0"), "+=+|-|+#:");
  EXPECT_EQ(platform::to_ascii("\x9F\xE7\xA7\xAC\xE6\xA6\x86\xD0"), "cszCSZcd");
}

}  // namespace
}  // namespace drux
