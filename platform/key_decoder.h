// Turns the bytes a terminal sends into key codes: ordinary keys as their
// code page 852 codes, extended keys as 300 plus the PC scan code. Pure: the
// bytes and the time they arrived come in, keys come out, so every terminal's
// sequences and both sides of the ESC timeout can be checked from a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset.h"

namespace drux::platform {

// What a key that cannot be entered gives: a sequence no key of ours sends,
// a character code page 852 lacks, a malformed byte. It is an extended code
// (300 + 255) that no command uses, so the engine refuses it like any other
// key it has no use for. 0 is never given.
inline constexpr int kRefusedKey = 300 + 0xFF;

// Time in milliseconds on any monotonic scale.
using Millis = std::uint64_t;

class KeyDecoder {
 public:
  // A byte that follows ESC within this time belongs to the same key (an
  // escape sequence or Alt with a key); ESC alone is a key once it has
  // waited this long.
  static constexpr Millis kEscapeTimeout = 50;

  // A sequence this terminal's description gives for a key. It is matched
  // before the families of sequences known anyway (xterm, VT220, rxvt, the
  // Linux console); only sequences that start with ESC are taken.
  void learn(std::string_view sequence, int key);

  // Bytes from 0x80 up that are no escape sequence are characters of this
  // set: UTF-8 sequences, or one byte each in a single-byte set.
  void set_charset(Charset c) { charset_ = c; }

  // Appends bytes that arrived at `now`.
  void feed(std::string_view bytes, Millis now);

  // The next key that the bytes so far decide at `now`; none when no byte
  // is waiting or the waiting bytes may still become a longer key.
  std::optional<int> next(Millis now);

  // Whether bytes are waiting; they always end in at least one key, at the
  // latest at deadline().
  bool pending() const { return head_ < bytes_.size(); }

  // When the waiting bytes will be decided by the timeout, if they wait for
  // one.
  std::optional<Millis> deadline() const;

 private:
  // Length of the bytes from head_ that arrived close enough together to
  // form one key.
  std::size_t connected_run() const;
  void consume(std::size_t n);

  struct Learned {
    std::string sequence;
    int key;
  };
  std::vector<Learned> learned_;
  Charset charset_ = Charset::kUtf8;

  std::string bytes_;
  std::vector<Millis> times_;  // arrival time of each byte of bytes_
  std::size_t head_ = 0;
};

// Decodes a whole byte string that arrived at one moment and then waited
// long enough for every key to be decided (for tests and fuzzing).
std::vector<int> decode_all(std::string_view bytes);

}  // namespace drux::platform
