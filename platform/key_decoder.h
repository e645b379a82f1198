// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the bytes a terminal sends into key codes: ordinary keys as their
// code page 852 codes, extended keys as 300 plus the PC scan code. Pure: the
// bytes and the time they arrived come in, keys come out, so every terminal's
// sequences and both sides of the ESC timeout can be checked from a table.
//
// Alt held while the digits of a code are typed gives the character of that
// code, as on the PC. Where the terminal reports key releases (the
// progressive keyboard protocol), the keypad's digits compose and the code is
// taken when Alt is let go. Elsewhere Alt with a digit is only ESC and the
// digit, and nothing tells when Alt is let go: there the code is complete at
// its third digit, at any other key, or after a second without a key.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset.h"
#include "platform/keys.h"

namespace drux::platform {

// What a key that cannot be entered gives: a sequence no key of ours sends,
// a character code page 852 lacks, a malformed byte. It is an extended code
// (keys::extended(255)) that no command uses, so the engine refuses it like any other
// key it has no use for. 0 is never given.
inline constexpr int kRefusedKey = keys::extended(0xFF);

// Time in milliseconds on any monotonic scale.
using Millis = std::uint64_t;

class KeyDecoder {
 public:
  // A byte that follows ESC within this time belongs to the same key (an
  // escape sequence or Alt with a key); ESC alone is a key once it has
  // waited this long.
  static constexpr Millis kEscapeTimeout = 50;
  // Alt with digits and then this long without a key: the code is complete.
  static constexpr Millis kComposeTimeout = 1000;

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

  // Whether a key is on its way: bytes are waiting, or a code typed with Alt
  // that only time can complete. Once next() has given what it can, they end
  // in at least one key, at the latest at deadline().
  bool pending() const { return head_ < bytes_.size() || !ready_.empty() || compose_.by_time; }

  // When the waiting bytes or the code being typed will be decided by a
  // timeout, if they wait for one. A code typed on the keypad while the
  // terminal reports Alt's release waits for that release, however long.
  std::optional<Millis> deadline() const;

  // The flags of the keyboard protocol the terminal answered with
  // ("CSI ? flags u"), once for each answer.
  std::optional<int> take_protocol_answer();
  // How many answers to a device attributes request have been read.
  int device_answers() const { return device_answers_; }
  // Bytes read but not yet decided.
  std::size_t waiting_bytes() const { return bytes_.size() - head_; }

 private:
  struct Event;
  // Length of the bytes from head_ that arrived close enough together to
  // form one key.
  std::size_t connected_run() const;
  void consume(std::size_t n);
  // The next key, Alt digit or report the waiting bytes make up at `now`.
  std::optional<Event> take_event(Millis now);
  void add_digit(int digit, Millis at);
  int finish_composing();

  // A code being typed with Alt.
  struct Composing {
    bool active = false;
    bool by_time = false;  // complete at three digits or after a pause
    int digits = 0;
    int value = 0;    // modulo 256 once Alt's release completes it
    Millis last = 0;  // when its latest digit arrived
  };
  Composing compose_;
  // Releases (flag 2) and modifier keys (flag 8) are reported.
  bool releases_reported_ = false;
  std::optional<int> protocol_answer_;
  int device_answers_ = 0;
  std::deque<int> ready_;  // keys decided along with another one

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
