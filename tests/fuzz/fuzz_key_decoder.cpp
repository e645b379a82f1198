// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a terminal, a paste or a line noise sends must come out as keys
// the engine can take, however read() happens to split the bytes and however
// long the pauses between them are.
//
// Input: byte 0 gives the number of cuts (low four bits); then, per cut, two
// bytes: the length of that piece minus one and the pause after it (0 to 199
// milliseconds as they are, 200 to 255 in steps of 40 ms up to 2.4 s, so that
// both the ESC timeout and the second that completes a code typed with Alt
// are crossed); the rest is the byte stream. The pieces are fed as a program
// would read them, and the decoder is asked for keys after every read and
// whenever its deadline passes before the next read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keys.h"

namespace {

using drux::platform::KeyDecoder;
using drux::platform::Millis;
namespace keys = drux::keys;

// An extended key is 300 plus a scan code, and a scan code is one byte.
constexpr int kHighestKey = keys::extended(255);
// The longest run of bytes one key may take (the decoder's own limit).
constexpr std::size_t kLongestKey = 256;

Millis pause_of(std::uint8_t b) {
  return b < 200 ? Millis{b} : Millis{200} + Millis{b - 200u} * 40;
}

struct Piece {
  std::string_view bytes;
  Millis pause_after;
};

bool valid_key(int k) {
  return (k >= 1 && k <= 255) || (k >= keys::kExtendedBase && k <= kHighestKey);
}

// Asks for keys until the decoder has none to give at `now`.
void drain(KeyDecoder& d, Millis now, std::vector<int>& keys, std::size_t budget) {
  for (std::size_t i = 0;; ++i) {
    // Every key takes at least one byte: more keys than bytes is a loop.
    if (i > budget) __builtin_trap();
    auto k = d.next(now);
    if (!k) break;
    if (!valid_key(*k)) __builtin_trap();
    keys.push_back(*k);
  }
  if (d.pending()) {
    // What waits must wait for something that will come; a deadline that
    // has passed already would spin the program's poll loop.
    auto deadline = d.deadline();
    if (!deadline || *deadline <= now) __builtin_trap();
    // Undecided bytes must not grow past one key's length.
    if (d.waiting_bytes() >= kLongestKey) __builtin_trap();
  } else if (d.deadline()) {
    __builtin_trap();
  }
}

// Asks for keys at every deadline up to `until`; afterwards nothing that
// could have been decided by then is still waiting.
void drain_until(KeyDecoder& d, Millis until, std::vector<int>& keys, std::size_t budget) {
  for (int i = 0; i < 8; ++i) {
    auto deadline = d.deadline();
    if (!deadline || *deadline > until) return;
    drain(d, *deadline, keys, budget);
  }
  // A byte's ESC timeout and then a code's second are all a wait can hold.
  __builtin_trap();
}

struct Run {
  std::vector<int> keys;
  int answers = 0;
};

// Feeds the pieces as reads at their times and collects the keys.
Run run(const std::vector<Piece>& pieces, std::size_t budget) {
  // Any monotonic start; far from zero so that a subtraction that runs below
  // it shows.
  Millis now = 1'000'000;
  KeyDecoder d;
  Run r;
  for (const Piece& p : pieces) {
    d.feed(p.bytes, now);
    drain(d, now, r.keys, budget);
    const Millis next_read = now + p.pause_after;
    drain_until(d, next_read, r.keys, budget);
    now = next_read;
  }
  drain_until(d, ~Millis{0}, r.keys, budget);
  if (d.pending()) __builtin_trap();
  r.answers = d.device_answers();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cuts = data[0] & 0x0F;
  std::size_t at = 1;
  std::vector<std::pair<std::size_t, Millis>> plan;
  for (std::size_t i = 0; i < cuts && at + 1 < size; ++i, at += 2)
    plan.emplace_back(std::size_t{data[at]} + 1, pause_of(data[at + 1]));
  const std::string_view stream(reinterpret_cast<const char*>(data) + at, size - at);

  std::vector<Piece> pieces;
  std::size_t offset = 0;
  for (const auto& [length, pause] : plan) {
    if (offset >= stream.size()) break;
    const std::size_t n = std::min(length, stream.size() - offset);
    pieces.push_back({stream.substr(offset, n), pause});
    offset += n;
  }
  if (offset < stream.size()) pieces.push_back({stream.substr(offset), 0});

  const std::size_t budget = stream.size() + 1;
  const Run got = run(pieces, budget);

  // Each key takes at least one byte. (Releases, lone modifiers and the
  // terminal's answers take bytes and give no key, so there is no bound the
  // other way.)
  if (got.keys.size() > stream.size()) __builtin_trap();

  // The keys depend on the bytes and the times they came, not on how read()
  // split them nor on when keys were asked for: the same bytes read one at a
  // time, each at the moment it came, give the same keys.
  std::vector<Piece> bytes;
  for (const Piece& p : pieces)
    for (std::size_t i = 0; i < p.bytes.size(); ++i)
      bytes.push_back({p.bytes.substr(i, 1), i + 1 == p.bytes.size() ? p.pause_after : 0});
  const Run one_by_one = run(bytes, budget);
  if (one_by_one.keys != got.keys || one_by_one.answers != got.answers) __builtin_trap();
  return 0;
}
