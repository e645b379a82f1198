// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ascii_glyphs.h"

namespace drux::platform {
namespace {

// One character per code, in the order of the glyph table: the PC glyphs of
// 1..31 and 127 by their shape, letters by their base letter, single lines
// as - and |, double horizontal lines as =, corners and junctions as +,
// the shades as : % # and solid blocks as #.
constexpr std::string_view kStandIns =
    " oo*****#o#oodd*><|!PS-|^v><L-^v"     //   0- 31
    " !\"#$%&'()*+,-./0123456789:;<=>?"    //  32- 63
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"    //  64- 95
    "`abcdefghijklmnopqrstuvwxyz{|}~^"     //  96-127
    "CueaauccleOoiZACELlooLlSsOUTtLxc"     // 128-159
    "aiouAaZzEe-zCs<>:%#|+AAES+|++Zz+"     // 160-191
    "++++-+Aa+++++=+*dDDEdNIIe++##TU#"     // 192-223
    "OsONnnSsRUrUyYt'-\",vuS/,o\".uRr# ";  // 224-255
static_assert(kStandIns.size() == 256);

}  // namespace

char ascii_stand_in(std::uint8_t code) {
  return kStandIns[code];
}

std::string to_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_stand_in(static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace drux::platform
