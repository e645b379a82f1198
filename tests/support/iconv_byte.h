// SPDX-License-Identifier: GPL-3.0-or-later
// The C library's conversion of one code page 852 byte, the reference the
// glyph tables are checked against.
#pragma once

#include <iconv.h>

#include <string>

namespace drux::test {

// `code` converted into the set `to`; empty when the set lacks it or iconv
// knows no IBM852.
inline std::string iconv_from_ibm852(const char* to, unsigned char code) {
  iconv_t cd = iconv_open(to, "IBM852");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  std::size_t il = 1, ol = sizeof out;
  std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(op - out));
}

}  // namespace drux::test
