// Whatever a terminal, a paste or a line noise sends must come out as keys
// the engine can take, however read() happens to split the bytes and however
// long the pauses between them are.
//
// Input: byte 0 gives the number of cuts (low four bits); then, per cut, two
// bytes: the length of that piece minus one and the pause after it in
// milliseconds; the rest is the byte stream. The pieces are fed as a program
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

namespace {

using drux::platform::KeyDecoder;
using drux::platform::Millis;

// An extended key is 300 plus a scan code, and a scan code is one byte.
constexpr int kHighestKey = 300 + 255;
// The longest run of bytes one key may take (the decoder's own limit).
constexpr std::size_t kLongestKey = 256;

struct Piece {
  std::string_view bytes;
  Millis pause_after;
};

bool valid_key(int k) {
  return (k >= 1 && k <= 255) || (k >= 300 && k <= kHighestKey);
}

// Asks for keys until the decoder has none to give at `now`.
void drain(KeyDecoder& d, Millis now, std::vector<int>& keys, std::size_t& fed_since_key,
           std::size_t budget) {
  for (std::size_t i = 0;; ++i) {
    // Every key takes at least one byte: more keys than bytes is a loop.
    if (i > budget) __builtin_trap();
    auto k = d.next(now);
    if (!k) break;
    if (!valid_key(*k)) __builtin_trap();
    keys.push_back(*k);
    fed_since_key = 0;
  }
  if (d.pending()) {
    // Waiting bytes must wait for something that will come; a deadline that
    // has passed already would spin the program's poll loop.
    auto deadline = d.deadline();
    if (!deadline || *deadline <= now) __builtin_trap();
    // The bytes fed since the last key are all still waiting; they must not
    // grow past one key's length without a key coming out.
    if (fed_since_key >= kLongestKey) __builtin_trap();
  } else if (d.deadline()) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cuts = data[0] & 0x0F;
  std::size_t at = 1;
  std::vector<std::pair<std::size_t, Millis>> plan;
  for (std::size_t i = 0; i < cuts && at + 1 < size; ++i, at += 2)
    plan.emplace_back(std::size_t{data[at]} + 1, Millis{data[at + 1]});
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

  // Any monotonic start; far from zero so that a subtraction that runs below
  // it shows.
  Millis now = 1'000'000;
  KeyDecoder d;
  std::vector<int> keys;
  std::size_t fed_since_key = 0;
  const std::size_t budget = stream.size() + 1;
  for (const Piece& p : pieces) {
    d.feed(p.bytes, now);
    fed_since_key += p.bytes.size();
    drain(d, now, keys, fed_since_key, budget);
    const Millis next_read = now + p.pause_after;
    if (auto deadline = d.deadline(); deadline && *deadline <= next_read) {
      drain(d, *deadline, keys, fed_since_key, budget);
      // Once its deadline has passed every waiting byte is decided.
      if (d.pending()) __builtin_trap();
    }
    now = next_read;
  }
  if (auto deadline = d.deadline()) drain(d, *deadline, keys, fed_since_key, budget);
  if (d.pending()) __builtin_trap();

  // Each key takes between one byte and one key's length.
  if (keys.size() > stream.size()) __builtin_trap();
  if (keys.size() * kLongestKey < stream.size()) __builtin_trap();

  // How read() splits the bytes must not matter while they come in time: the
  // keys are those of each group of pieces joined by pauses shorter than the
  // ESC timeout, decoded as if it had come in one read.
  std::vector<int> expected;
  std::string group;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    group.append(pieces[i].bytes);
    if (i + 1 == pieces.size() || pieces[i].pause_after >= KeyDecoder::kEscapeTimeout) {
      for (int k : drux::platform::decode_all(group)) expected.push_back(k);
      group.clear();
    }
  }
  if (keys != expected) __builtin_trap();
  return 0;
}
