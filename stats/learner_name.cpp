// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/learner_name.h"

#include <array>
#include <cstdint>

#include "platform/cp852.h"

namespace drux::stats {
namespace {

// Unicode's simple lower case for the letters code page 852 holds: ASCII,
// Latin-1 and Latin Extended-A, where a capital and its small letter are
// neighbours (the capital even in some runs, odd in others).
char32_t lower(char32_t u) {
  if (u >= U'A' && u <= U'Z') return u + 32;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 32;
  const bool even = u % 2 == 0;
  if (u >= 0x100 && u <= 0x137 && even) return u + 1;
  if (u >= 0x139 && u <= 0x148 && !even) return u + 1;
  if (u >= 0x14A && u <= 0x177 && even) return u + 1;
  if (u >= 0x179 && u <= 0x17E && !even) return u + 1;
  return u;
}

constexpr bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}

std::array<char, 256> make_folding() {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    t[static_cast<std::size_t>(b)] = static_cast<char>(b);
    if (b < 0x41) continue;
    const auto small = cp852::from_unicode(lower(cp852::to_unicode(static_cast<std::uint8_t>(b))));
    if (small) t[static_cast<std::size_t>(b)] = static_cast<char>(*small);
  }
  return t;
}

}  // namespace

char fold_case(char ch) {
  static const std::array<char, 256> kFolding = make_folding();
  return kFolding[static_cast<unsigned char>(ch)];
}

std::string learner_match_key(std::string_view name) {
  while (!name.empty() && is_blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && is_blank(name.back())) name.remove_suffix(1);
  std::string key;
  key.reserve(name.size());
  for (const char ch : name) key += fold_case(ch);
  return key;
}

bool same_learner(std::string_view a, std::string_view b) {
  return learner_match_key(a) == learner_match_key(b);
}

}  // namespace drux::stats
