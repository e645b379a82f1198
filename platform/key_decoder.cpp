#include "platform/key_decoder.h"

#include <array>

#include "platform/cp852.h"

namespace drux::platform {
namespace {

constexpr unsigned char kEsc = 0x1B;

// An escape sequence longer than this is no key of any terminal; it is
// refused as far as it got.
constexpr std::size_t kMaxSequence = 256;

// The keys that only escape sequences carry.
enum class Ext : std::uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  Ins,
  Del,
};

// Modifier bits as xterm encodes them (parameter − 1).
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

struct ScanCodes {
  std::uint8_t normal, shift, ctrl, alt;
};

// PC BIOS scan codes of the extended keys, plain and with Shift, Ctrl and
// Alt (the enhanced keyboard's INT 16h table). Shift leaves the grey cursor
// keys as they are.
constexpr std::array<ScanCodes, 22> kScan = {{
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {71, 71, 119, 151},    // Home
    {72, 72, 141, 152},    // Up
    {73, 73, 132, 153},    // PgUp
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {79, 79, 117, 159},    // End
    {80, 80, 145, 160},    // Down
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
}};

int extended(Ext key, unsigned mods) {
  const ScanCodes& s = kScan[static_cast<std::size_t>(key)];
  if (mods & (kAlt | kMeta)) return 300 + s.alt;
  if (mods & kCtrl) return 300 + s.ctrl;
  if (mods & kShift) return 300 + s.shift;
  return 300 + s.normal;
}

// "ESC [ n ~" and rxvt's "ESC [ n ^" / "$" / "@". VT220 and xterm number the
// keys 1 to 6 and 11 to 24; rxvt adds 7 and 8 for Home and End, and sends
// Shift+F3 to Shift+F10 as 25 to 34, the VT220's F13 to F20.
struct TildeKey {
  std::uint8_t number;
  Ext key;
  unsigned mods;
};
constexpr std::array<TildeKey, 28> kTildeKeys = {{
    {1, Ext::Home, 0},     {2, Ext::Ins, 0},      {3, Ext::Del, 0},      {4, Ext::End, 0},
    {5, Ext::PageUp, 0},   {6, Ext::PageDown, 0}, {7, Ext::Home, 0},     {8, Ext::End, 0},
    {11, Ext::F1, 0},      {12, Ext::F2, 0},      {13, Ext::F3, 0},      {14, Ext::F4, 0},
    {15, Ext::F5, 0},      {17, Ext::F6, 0},      {18, Ext::F7, 0},      {19, Ext::F8, 0},
    {20, Ext::F9, 0},      {21, Ext::F10, 0},     {23, Ext::F11, 0},     {24, Ext::F12, 0},
    {25, Ext::F3, kShift}, {26, Ext::F4, kShift}, {28, Ext::F5, kShift}, {29, Ext::F6, kShift},
    {31, Ext::F7, kShift}, {32, Ext::F8, kShift}, {33, Ext::F9, kShift}, {34, Ext::F10, kShift},
}};

// The final letter of "ESC [ … X" and "ESC O … X" (xterm, VT100, tmux).
struct LetterKey {
  char final;
  Ext key;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {'A', Ext::Up},
    {'B', Ext::Down},
    {'C', Ext::Right},
    {'D', Ext::Left},
    {'H', Ext::Home},
    {'F', Ext::End},
    {'P', Ext::F1},
    {'Q', Ext::F2},
    {'R', Ext::F3},
    {'S', Ext::F4},
}};

// The numeric keypad in application mode, "ESC O j" to "ESC O y", gives the
// characters printed on its keys.
constexpr std::string_view kKeypadChars = "*+,-./0123456789";  // j .. y

std::optional<Ext> letter_key(unsigned char final) {
  for (const auto& k : kLetterKeys)
    if (k.final == static_cast<char>(final)) return k.key;
  return std::nullopt;
}

// Scan codes of the letter keys on the Slovene keyboard: Z and Y trade
// places against the US layout, and Š Đ Č Ć Ž sit on the keys right of P
// and L. Alt with a digit gives the BIOS codes 120 to 129.
int alt_of_character(std::uint8_t ch) {
  static constexpr std::string_view kTopRow = "qwertzuiop";  // 16 ..
  static constexpr std::string_view kHomeRow = "asdfghjkl";  // 30 ..
  static constexpr std::string_view kBottomRow = "yxcvbnm";  // 44 ..
  std::uint8_t lower = (ch >= 'A' && ch <= 'Z') ? static_cast<std::uint8_t>(ch + 32) : ch;
  if (auto p = kTopRow.find(static_cast<char>(lower)); p != std::string_view::npos)
    return 300 + 16 + static_cast<int>(p);
  if (auto p = kHomeRow.find(static_cast<char>(lower)); p != std::string_view::npos)
    return 300 + 30 + static_cast<int>(p);
  if (auto p = kBottomRow.find(static_cast<char>(lower)); p != std::string_view::npos)
    return 300 + 44 + static_cast<int>(p);
  if (ch >= '1' && ch <= '9') return 300 + 120 + (ch - '1');
  switch (ch) {
    case '0': return 300 + 129;
    case 0x7F:
    case 0x08: return 300 + 14;   // Alt+Backspace
    case 0x0D: return 300 + 28;   // Alt+Enter
    case 0x09: return 300 + 165;  // Alt+Tab
    case 230:
    case 231: return 300 + 26;  // Š š
    case 209:
    case 208: return 300 + 27;  // Đ đ
    case 172:
    case 159: return 300 + 39;  // Č č
    case 143:
    case 134: return 300 + 40;  // Ć ć
    case 166:
    case 167: return 300 + 43;  // Ž ž
    default: return kRefusedKey;
  }
}

struct Parsed {
  bool complete = false;
  std::size_t length = 0;
  int key = kRefusedKey;
  std::optional<Ext> ext;  // set when the key can take an Alt from "ESC ESC …"
  static Parsed need_more() { return {}; }
  static Parsed plain(std::size_t n, int k) { return {true, n, k, std::nullopt}; }
  static Parsed of(std::size_t n, Ext e, unsigned mods) { return {true, n, extended(e, mods), e}; }
};

unsigned mods_from_parameter(int p) {
  return p >= 2 ? static_cast<unsigned>(p - 1) : 0u;
}

// Pre: s starts with ESC '[' or ESC 'O'; `i` is just past them. Reads the
// parameter bytes (0x30–0x3F) into numbers; answers false on a private
// marker ("<", "=", ">", "?"), which no key sends.
bool read_parameters(std::string_view s, std::size_t& i, std::array<int, 4>& p, int& count) {
  bool plain = true;
  count = 0;
  int value = -1;
  for (; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x30 || c > 0x3F) break;
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else if (c == ';') {
      if (count < 4) p[static_cast<std::size_t>(count)] = value < 0 ? 0 : value;
      ++count;
      value = -1;
    } else {
      plain = false;
    }
  }
  if (value >= 0 || count > 0) {
    if (count < 4) p[static_cast<std::size_t>(count)] = value < 0 ? 0 : value;
    ++count;
  }
  return plain;
}

// Pre: s starts with ESC '['.
Parsed parse_csi(std::string_view s) {
  std::size_t i = 2;
  if (i >= s.size()) return Parsed::need_more();
  if (s[i] == '[') {  // Linux console F1 .. F5: ESC [ [ A .. E
    if (i + 1 >= s.size()) return Parsed::need_more();
    auto c = static_cast<unsigned char>(s[i + 1]);
    if (c >= 'A' && c <= 'E') return Parsed::of(i + 2, static_cast<Ext>(c - 'A'), 0);
    if (c < 0x20 || c > 0x7E) return Parsed::plain(i + 1, kRefusedKey);
    return Parsed::plain(i + 2, kRefusedKey);
  }
  std::array<int, 4> p{};
  int count = 0;
  const bool plain = read_parameters(s, i, p, count);
  if (i >= s.size()) return Parsed::need_more();
  auto c = static_cast<unsigned char>(s[i]);
  if (c == '$' && plain) {  // rxvt's Shift form, "ESC [ 3 $"
    ++i;
  } else {
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 &&
           static_cast<unsigned char>(s[i]) <= 0x2F)
      ++i;
    if (i >= s.size()) return Parsed::need_more();
    c = static_cast<unsigned char>(s[i]);
    // A control byte or DEL breaks the sequence off; what came before is
    // swallowed and the byte starts the next key.
    if (c < 0x40 || c > 0x7E) return Parsed::plain(i, kRefusedKey);
    ++i;
  }
  if (!plain) return Parsed::plain(i, kRefusedKey);

  if (c == '~' || c == '^' || c == '$' || c == '@') {
    if (count < 1) return Parsed::plain(i, kRefusedKey);
    unsigned mods = c == '^' ? kCtrl : c == '$' ? kShift : c == '@' ? (kCtrl | kShift) : 0;
    if (count >= 2) mods |= mods_from_parameter(p[1]);
    for (const auto& k : kTildeKeys)
      if (k.number == p[0]) return Parsed::of(i, k.key, mods | k.mods);
    return Parsed::plain(i, kRefusedKey);
  }
  if (auto e = letter_key(c)) {
    // "ESC [ 1 ; 5 A": the modifier is the second parameter.
    return Parsed::of(i, *e, count >= 2 ? mods_from_parameter(p[1]) : 0);
  }
  if (c >= 'a' && c <= 'd' && count == 0)  // rxvt: Shift with an arrow
    return Parsed::of(i, *letter_key(static_cast<unsigned char>(c - 32)), kShift);
  if (c == 'Z' && count == 0) return Parsed::plain(i, 300 + 15);  // Shift+Tab
  return Parsed::plain(i, kRefusedKey);
}

// Pre: s starts with ESC 'O'.
Parsed parse_ss3(std::string_view s) {
  std::size_t i = 2;
  std::array<int, 4> p{};
  int count = 0;
  const bool plain = read_parameters(s, i, p, count);
  if (i >= s.size()) return Parsed::need_more();
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x40 || c > 0x7E) return Parsed::plain(i, kRefusedKey);
  ++i;
  if (!plain) return Parsed::plain(i, kRefusedKey);
  if (auto e = letter_key(c)) {
    // Old xterms put the modifier alone before the letter: "ESC O 5 P".
    unsigned mods = count >= 2   ? mods_from_parameter(p[1])
                    : count == 1 ? mods_from_parameter(p[0])
                                 : 0;
    return Parsed::of(i, *e, mods);
  }
  if (count != 0) return Parsed::plain(i, kRefusedKey);
  if (c >= 'a' && c <= 'd')  // rxvt: Ctrl with an arrow
    return Parsed::of(i, *letter_key(static_cast<unsigned char>(c - 32)), kCtrl);
  if (c >= 'j' && c <= 'y')
    return Parsed::plain(i, static_cast<unsigned char>(kKeypadChars[c - 'j']));
  if (c == 'M') return Parsed::plain(i, 13);
  if (c == 'X') return Parsed::plain(i, '=');
  if (c == 'I') return Parsed::plain(i, 9);
  return Parsed::plain(i, kRefusedKey);
}

// One UTF-8 character as a key. Pre: s is not empty.
Parsed parse_utf8(std::string_view s, std::size_t offset = 0) {
  char32_t ch = 0;
  int n = cp852::decode_utf8(s.substr(offset), ch);
  if (n == 0) return Parsed::need_more();
  if (n < 0) return Parsed::plain(offset + 1, kRefusedKey);
  auto code = cp852::from_unicode(ch);
  // Below 128 only the PC glyphs of the control codes map back; typing one
  // of those glyphs is no control key.
  if (!code || *code < 0x80)
    return Parsed::plain(offset + static_cast<std::size_t>(n), kRefusedKey);
  return Parsed::plain(offset + static_cast<std::size_t>(n), *code);
}

// One character of a single-byte set as a key. Pre: s is not empty.
Parsed parse_single_byte(std::string_view s, Charset c, std::size_t offset = 0) {
  auto code = decode_byte(c, static_cast<unsigned char>(s[offset]));
  return Parsed::plain(offset + 1, code ? *code : kRefusedKey);
}

// One character of the terminal's set. Pre: s is not empty.
Parsed parse_character(std::string_view s, Charset c, std::size_t offset = 0) {
  if (c == Charset::kLatin2 || c == Charset::kCp1250) return parse_single_byte(s, c, offset);
  return parse_utf8(s, offset);
}

// Pre: s starts with ESC.
Parsed parse_escape(std::string_view s, Charset charset) {
  if (s.size() < 2) return Parsed::need_more();
  auto c = static_cast<unsigned char>(s[1]);
  if (c == '[') return parse_csi(s);
  if (c == 'O') return parse_ss3(s);
  if (c == kEsc) {
    // "ESC ESC [ A" is Alt with the key (rxvt, some xterm settings);
    // otherwise the first ESC is a key of its own.
    if (s.size() < 3) return Parsed::need_more();
    if (s[2] == '[' || s[2] == 'O') {
      Parsed inner = parse_escape(s.substr(1), charset);
      if (!inner.complete) return inner;
      if (inner.ext) return Parsed::of(inner.length + 1, *inner.ext, kAlt);
      return Parsed::plain(inner.length + 1, kRefusedKey);
    }
    return Parsed::plain(1, 27);
  }
  if (c < 0x80) return Parsed::plain(2, alt_of_character(c));
  Parsed letter = parse_character(s, charset, 1);
  if (!letter.complete) return letter;
  letter.key = letter.key == kRefusedKey ? kRefusedKey
                                         : alt_of_character(static_cast<std::uint8_t>(letter.key));
  return letter;
}

}  // namespace

void KeyDecoder::learn(std::string_view sequence, int key) {
  if (sequence.size() < 2 || sequence.size() > kMaxSequence ||
      static_cast<unsigned char>(sequence[0]) != kEsc)
    return;
  for (auto& l : learned_)
    if (l.sequence == sequence) {
      l.key = key;
      return;
    }
  learned_.push_back({std::string(sequence), key});
}

void KeyDecoder::feed(std::string_view bytes, Millis now) {
  bytes_.append(bytes);
  times_.insert(times_.end(), bytes.size(), now);
}

std::size_t KeyDecoder::connected_run() const {
  std::size_t i = head_ + 1;
  while (i < bytes_.size() && i - head_ < kMaxSequence &&
         times_[i] - times_[i - 1] < kEscapeTimeout)
    ++i;
  return i - head_;
}

void KeyDecoder::consume(std::size_t n) {
  head_ += n;
  if (head_ >= bytes_.size()) {
    bytes_.clear();
    times_.clear();
    head_ = 0;
  } else if (head_ > 4096 && head_ * 2 > bytes_.size()) {
    bytes_.erase(0, head_);
    times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

std::optional<int> KeyDecoder::next(Millis now) {
  if (!pending()) return std::nullopt;
  const auto first = static_cast<unsigned char>(bytes_[head_]);
  if (first != kEsc && first < 0x80) {
    consume(1);
    if (first == 0) return kRefusedKey;
    if (first == 0x7F) return 8;  // Backspace, as most terminals send it
    return first;
  }
  const std::size_t run = connected_run();
  const std::string_view s(bytes_.data() + head_, run);
  if (first == kEsc) {
    const Learned* match = nullptr;
    for (const auto& l : learned_)
      if (s.starts_with(l.sequence) && (!match || l.sequence.size() > match->sequence.size()))
        match = &l;
    if (match) {
      consume(match->sequence.size());
      return match->key;
    }
  }
  const bool more_may_come = head_ + run == bytes_.size() && run < kMaxSequence &&
                             now - times_[head_ + run - 1] < kEscapeTimeout;
  if (first == kEsc && more_may_come)
    for (const auto& l : learned_)
      if (l.sequence.starts_with(s)) return std::nullopt;  // the rest is on its way
  Parsed p = first == kEsc ? parse_escape(s, charset_) : parse_character(s, charset_);
  if (p.complete) {
    consume(p.length);
    return p.key;
  }
  if (more_may_come) return std::nullopt;
  // Nothing more came in time: decide with what there is.
  if (first == kEsc) {
    if (run == 1) {
      consume(1);
      return 27;
    }
    const auto second = static_cast<unsigned char>(s[1]);
    if (second == kEsc) {  // ESC ESC, then nothing: two ESC keys
      consume(1);
      return 27;
    }
    if (run == 2) {  // ESC [ or ESC O alone: Alt with that key
      consume(2);
      return alt_of_character(second);
    }
  }
  consume(run);
  return kRefusedKey;
}

std::optional<Millis> KeyDecoder::deadline() const {
  if (!pending()) return std::nullopt;
  return times_.back() + kEscapeTimeout;
}

std::vector<int> decode_all(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  std::vector<int> keys;
  while (auto k = d.next(KeyDecoder::kEscapeTimeout)) keys.push_back(*k);
  return keys;
}

}  // namespace drux::platform
