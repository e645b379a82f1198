// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_decoder.h"

#include <array>
#include <utility>

#include "platform/cp852.h"
#include "platform/keys.h"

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
  if (mods & (kAlt | kMeta)) return keys::extended(s.alt);
  if (mods & kCtrl) return keys::extended(s.ctrl);
  if (mods & kShift) return keys::extended(s.shift);
  return keys::extended(s.normal);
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
    return keys::extended(16 + static_cast<int>(p));
  if (auto p = kHomeRow.find(static_cast<char>(lower)); p != std::string_view::npos)
    return keys::extended(30 + static_cast<int>(p));
  if (auto p = kBottomRow.find(static_cast<char>(lower)); p != std::string_view::npos)
    return keys::extended(44 + static_cast<int>(p));
  if (ch >= '1' && ch <= '9') return keys::extended(120 + (ch - '1'));
  switch (ch) {
    case '0': return keys::extended(129);
    case 0x7F:
    case 0x08: return keys::extended(14);   // Alt+Backspace
    case 0x0D: return keys::extended(28);   // Alt+Enter
    case 0x09: return keys::extended(165);  // Alt+Tab
    case 230:
    case 231: return keys::extended(26);  // Š š
    case 209:
    case 208: return keys::extended(27);  // Đ đ
    case 172:
    case 159: return keys::extended(39);  // Č č
    case 143:
    case 134: return keys::extended(40);  // Ć ć
    case 166:
    case 167: return keys::extended(43);  // Ž ž
    default: return kRefusedKey;
  }
}

// What a run of bytes turned out to be. Most are keys; the rest only change
// what later keys mean, or are the terminal's answers to our questions.
enum class Kind : std::uint8_t {
  Key,
  AltDigit,    // Alt with a digit: a digit of a code, or a key of its own
  AltPress,    // Alt itself went down …
  AltRelease,  // … and up (the keyboard protocol)
  Nothing,     // a release, a lone modifier: no key
  ProtocolFlags,
  DeviceAttributes,
};

struct Parsed {
  bool complete = false;
  std::size_t length = 0;
  int key = kRefusedKey;
  std::optional<Ext> ext;  // set when the key can take an Alt from "ESC ESC …"
  Kind kind = Kind::Key;
  int value = 0;          // AltDigit: the digit; ProtocolFlags: the flags
  bool keypad = false;    // AltDigit: from the numeric keypad
  std::vector<int> more;  // keys that follow `key` in the same report (its text)
  static Parsed need_more() { return {}; }
  static Parsed plain(std::size_t n, int k) {
    Parsed p;
    p.complete = true;
    p.length = n;
    p.key = k;
    return p;
  }
  static Parsed of(std::size_t n, Ext e, unsigned mods) {
    Parsed p = plain(n, extended(e, mods));
    p.ext = e;
    return p;
  }
  static Parsed event(std::size_t n, Kind kind, int value = 0) {
    Parsed p = plain(n, kRefusedKey);
    p.kind = kind;
    p.value = value;
    return p;
  }
  static Parsed alt_digit(std::size_t n, int digit, bool keypad) {
    Parsed p = event(n, Kind::AltDigit, digit);
    p.key = keys::extended(digit == 0 ? 129 : 119 + digit);  // the top row's Alt codes
    p.keypad = keypad;
    return p;
  }
};

unsigned mods_from_parameter(int p) {
  return p >= 2 ? static_cast<unsigned>(p - 1) : 0u;
}

// The parameters of "ESC [ … final": fields split by ';', each of sub-fields
// split by ':' (the keyboard protocol's form). A field or sub-field left
// empty reads as the fallback.
struct Params {
  static constexpr std::size_t kFields = 4, kSubs = 8;
  std::array<std::array<int, kSubs>, kFields> v{};
  std::array<std::size_t, kFields> subs{};  // sub-fields seen in each field
  int count = 0;                            // fields, those past kFields included
  unsigned char marker = 0;                 // the private marker the parameters start with
  bool plain = true;                        // no marker byte inside the parameters
  int get(std::size_t field, std::size_t sub = 0, int fallback = 0) const {
    if (field >= kFields || sub >= subs[field]) return fallback;
    const int x = v[field][sub];
    return x < 0 ? fallback : x;
  }
};

// Pre: `i` is just past "ESC [" or "ESC O". Reads the parameter bytes
// (0x30–0x3F). A private marker ("<", "=", ">", "?") counts only as the
// first byte; anywhere else it makes the sequence one no key sends.
Params read_parameters(std::string_view s, std::size_t& i) {
  Params p;
  for (auto& f : p.v) f.fill(-1);
  std::size_t field = 0, sub = 0;
  bool any = false;
  auto note = [&] {
    if (field < Params::kFields && sub < Params::kSubs) p.subs[field] = sub + 1;
  };
  const std::size_t start = i;
  for (; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x30 || c > 0x3F) break;
    if (c >= '0' && c <= '9') {
      any = true;
      note();
      if (field < Params::kFields && sub < Params::kSubs) {
        int& x = p.v[field][sub];
        x = (x < 0 ? 0 : x) * 10 + (c - '0');
        if (x > 9'999'999) x = 9'999'999;
      }
    } else if (c == ':') {
      any = true;
      note();
      ++sub;
      note();
    } else if (c == ';') {
      any = true;
      note();
      ++field;
      sub = 0;
      note();
    } else if (i == start) {
      p.marker = c;
    } else {
      p.plain = false;
    }
  }
  p.count = any ? static_cast<int>(field) + 1 : 0;
  return p;
}

// The keyboard protocol's numbers for the keys that Unicode has none for.
constexpr int kKeypadZero = 57399;     // .. 57408, the keypad's 9
constexpr int kKeypadDecimal = 57409;  // .. 57427, the keypad's other keys
constexpr int kKeypadBegin = 57427;    // its 5 without Num Lock
constexpr int kFirstModifier = 57441;  // Shift, Ctrl, Alt, Super … AltGr
constexpr int kLastModifier = 57454;
constexpr int kLeftAlt = 57443, kRightAlt = 57449;
constexpr int kCapsLock = 57358, kNumLock = 57360;  // and Scroll Lock between
constexpr int kPrivateUseFirst = 57344, kPrivateUseLast = 63743;

// Modifier bits of the keyboard protocol (parameter − 1).
constexpr unsigned kProtocolMeta = 32, kProtocolCapsLock = 64;

// The keypad's keys after its digits, from kKeypadDecimal on: the character
// each types, or the extended key it is without Num Lock, and the digit it
// stands for when Alt composes a code.
struct KeypadKey {
  char ch;
  std::optional<Ext> ext;
  int digit;
};
constexpr std::array<KeypadKey, 19> kKeypadKeys = {{
    {'.', std::nullopt, -1}, {'/', std::nullopt, -1}, {'*', std::nullopt, -1},
    {'-', std::nullopt, -1}, {'+', std::nullopt, -1}, {'\r', std::nullopt, -1},
    {'=', std::nullopt, -1}, {',', std::nullopt, -1}, {0, Ext::Left, 4},
    {0, Ext::Right, 6},      {0, Ext::Up, 8},         {0, Ext::Down, 2},
    {0, Ext::PageUp, 9},     {0, Ext::PageDown, 3},   {0, Ext::Home, 7},
    {0, Ext::End, 1},        {0, Ext::Ins, 0},        {0, Ext::Del, -1},
    {0, std::nullopt, 5},  // Begin
}};

// A character of Unicode as a key: ASCII as it is, the rest in code page
// 852 when it has the character.
int character_key(int ch) {
  if (ch <= 0) return kRefusedKey;
  if (ch == 0x7F) return 8;
  if (ch < 0x80) return ch;
  auto code = cp852::from_unicode(static_cast<char32_t>(ch));
  if (!code || *code < 0x80) return kRefusedKey;
  return *code;
}

// What Ctrl makes of an ASCII key, as terminals have always sent it; other
// keys stay as they are.
int with_ctrl(int ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 1;
  switch (ch) {
    case ' ':
    case '2':
    case '@': return 0;
    case '3':
    case '[': return 27;
    case '4':
    case '\\': return 28;
    case '5':
    case ']': return 29;
    case '6':
    case '^':
    case '~': return 30;
    case '7':
    case '/':
    case '_': return 31;
    case '8':
    case '?':
    case 0x7F: return 8;  // Ctrl+Backspace: the old terminals' 0x08
    default: return ch;
  }
}

// "ESC [ key : shifted ; modifiers : event ; text u", the keyboard protocol's
// form of a key. Gives what the same key gives without the protocol.
Parsed protocol_key(const Params& p, std::size_t n) {
  const int key = p.get(0);
  const int shifted = p.get(0, 1, -1);
  const unsigned mods = mods_from_parameter(p.get(1, 0, 1));
  const int event = p.get(1, 1, 1);
  const bool shift = mods & kShift, ctrl = mods & kCtrl;
  const bool alt = mods & (kAlt | kProtocolMeta);

  if (key == kLeftAlt || key == kRightAlt) {
    if (event == 3) return Parsed::event(n, Kind::AltRelease);
    return Parsed::event(n, event == 1 ? Kind::AltPress : Kind::Nothing);
  }
  if ((key >= kFirstModifier && key <= kLastModifier) || (key >= kCapsLock && key <= kNumLock))
    return Parsed::event(n, Kind::Nothing);
  if (event == 3) return Parsed::event(n, Kind::Nothing);

  if (key >= kKeypadZero && key <= kKeypadZero + 9) {
    if (alt) return Parsed::alt_digit(n, key - kKeypadZero, true);
    return Parsed::plain(n, '0' + key - kKeypadZero);
  }
  if (key >= kKeypadDecimal && key <= kKeypadBegin) {
    const KeypadKey& k = kKeypadKeys[static_cast<std::size_t>(key - kKeypadDecimal)];
    if (alt && k.digit >= 0) return Parsed::alt_digit(n, k.digit, true);
    if (k.ext) return Parsed::of(n, *k.ext, mods);
    if (!k.ch) return Parsed::plain(n, kRefusedKey);
    // The keypad's decimal key types the layout's own separator.
    const int text = p.get(2, 0, 0);
    const int ch = text > 0 && !alt && !ctrl ? character_key(text) : k.ch;
    return Parsed::plain(n, alt ? alt_of_character(static_cast<std::uint8_t>(ch)) : ch);
  }
  if (key >= kPrivateUseFirst && key <= kPrivateUseLast) return Parsed::plain(n, kRefusedKey);

  if (ctrl || alt) {
    int ch = ctrl ? with_ctrl(key) : key;
    if (alt && ch >= '0' && ch <= '9') return Parsed::alt_digit(n, ch - '0', false);
    ch = character_key(ch);
    if (ch == kRefusedKey) return Parsed::plain(n, kRefusedKey);
    return Parsed::plain(n, alt ? alt_of_character(static_cast<std::uint8_t>(ch)) : ch);
  }
  switch (key) {
    case 27:
    case 13: return Parsed::plain(n, key);
    case 9: return Parsed::plain(n, shift ? keys::kShiftTab : 9);
    case 8:
    case 127: return Parsed::plain(n, 8);
    default: break;
  }
  // The text the key types, when the terminal tells it; else the key's
  // character with Shift as the terminal tells it or as ASCII has it.
  if (p.get(2, 0, 0) > 0) {
    Parsed out = Parsed::plain(n, character_key(p.get(2, 0, 0)));
    for (std::size_t i = 1; i < p.subs[2]; ++i)
      if (p.get(2, i, 0) > 0) out.more.push_back(character_key(p.get(2, i, 0)));
    return out;
  }
  int ch = shift && shifted > 0 ? shifted : key;
  const bool upper = shift != static_cast<bool>(mods & kProtocolCapsLock);
  if (ch >= 'a' && ch <= 'z' && upper && shifted <= 0) ch -= 32;
  return Parsed::plain(n, character_key(ch));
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
  const Params p = read_parameters(s, i);
  if (i >= s.size()) return Parsed::need_more();
  auto c = static_cast<unsigned char>(s[i]);
  if (c == '$' && p.plain && !p.marker) {  // rxvt's Shift form, "ESC [ 3 $"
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
  if (!p.plain) return Parsed::plain(i, kRefusedKey);
  // The terminal's answers to what was asked at the start.
  if (p.marker == '?' && c == 'u' && p.count <= 1)
    return Parsed::event(i, Kind::ProtocolFlags, p.get(0));
  if (p.marker == '?' && c == 'c') return Parsed::event(i, Kind::DeviceAttributes);
  if (p.marker) return Parsed::plain(i, kRefusedKey);
  if (c == 'u') {
    if (p.count < 1) return Parsed::plain(i, kRefusedKey);
    return protocol_key(p, i);
  }
  // Under the keyboard protocol every key is also let go; only presses and
  // repeats are keys.
  if (p.get(1, 1, 1) == 3) return Parsed::event(i, Kind::Nothing);
  if (c == '~' || c == '^' || c == '$' || c == '@') {
    if (p.count < 1) return Parsed::plain(i, kRefusedKey);
    unsigned mods = c == '^' ? kCtrl : c == '$' ? kShift : c == '@' ? (kCtrl | kShift) : 0;
    if (p.count >= 2) mods |= mods_from_parameter(p.get(1));
    for (const auto& k : kTildeKeys)
      if (k.number == p.get(0)) return Parsed::of(i, k.key, mods | k.mods);
    return Parsed::plain(i, kRefusedKey);
  }
  if (auto e = letter_key(c)) {
    // "ESC [ 1 ; 5 A": the modifier is the second parameter.
    return Parsed::of(i, *e, p.count >= 2 ? mods_from_parameter(p.get(1)) : 0);
  }
  if (c >= 'a' && c <= 'd' && p.count == 0)  // rxvt: Shift with an arrow
    return Parsed::of(i, *letter_key(static_cast<unsigned char>(c - 32)), kShift);
  if (c == 'Z' && p.count == 0) return Parsed::plain(i, keys::kShiftTab);  // Shift+Tab
  return Parsed::plain(i, kRefusedKey);
}

// Pre: s starts with ESC 'O'.
Parsed parse_ss3(std::string_view s) {
  std::size_t i = 2;
  const Params p = read_parameters(s, i);
  if (i >= s.size()) return Parsed::need_more();
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x40 || c > 0x7E) return Parsed::plain(i, kRefusedKey);
  ++i;
  if (!p.plain || p.marker) return Parsed::plain(i, kRefusedKey);
  if (auto e = letter_key(c)) {
    // Old xterms put the modifier alone before the letter: "ESC O 5 P".
    unsigned mods = p.count >= 2   ? mods_from_parameter(p.get(1))
                    : p.count == 1 ? mods_from_parameter(p.get(0))
                                   : 0;
    return Parsed::of(i, *e, mods);
  }
  if (p.count != 0) return Parsed::plain(i, kRefusedKey);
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
  // Either row's digits: a terminal without the protocol sends the same.
  if (c >= '0' && c <= '9') return Parsed::alt_digit(2, c - '0', false);
  if (c < 0x80) return Parsed::plain(2, alt_of_character(c));
  Parsed letter = parse_character(s, charset, 1);
  if (!letter.complete) return letter;
  letter.key = letter.key == kRefusedKey ? kRefusedKey
                                         : alt_of_character(static_cast<std::uint8_t>(letter.key));
  return letter;
}

}  // namespace

struct KeyDecoder::Event {
  Parsed parsed;
  Millis at;  // when its last byte arrived
};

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

std::optional<KeyDecoder::Event> KeyDecoder::take_event(Millis now) {
  if (head_ >= bytes_.size()) return std::nullopt;
  auto taken = [this](Parsed p) {
    const Millis at = times_[head_ + p.length - 1];
    consume(p.length);
    return Event{std::move(p), at};
  };
  const auto first = static_cast<unsigned char>(bytes_[head_]);
  if (first != kEsc && first < 0x80) {
    if (first == 0) return taken(Parsed::plain(1, kRefusedKey));
    if (first == 0x7F) return taken(Parsed::plain(1, 8));  // Backspace, as most terminals send it
    return taken(Parsed::plain(1, first));
  }
  const std::size_t run = connected_run();
  const std::string_view s(bytes_.data() + head_, run);
  if (first == kEsc) {
    const Learned* match = nullptr;
    for (const auto& l : learned_)
      if (s.starts_with(l.sequence) && (!match || l.sequence.size() > match->sequence.size()))
        match = &l;
    if (match) return taken(Parsed::plain(match->sequence.size(), match->key));
  }
  const bool more_may_come = head_ + run == bytes_.size() && run < kMaxSequence &&
                             now - times_[head_ + run - 1] < kEscapeTimeout;
  if (first == kEsc && more_may_come)
    for (const auto& l : learned_)
      if (l.sequence.starts_with(s)) return std::nullopt;  // the rest is on its way
  Parsed p = first == kEsc ? parse_escape(s, charset_) : parse_character(s, charset_);
  if (p.complete) return taken(std::move(p));
  if (more_may_come) return std::nullopt;
  // Nothing more came in time: decide with what there is.
  if (first == kEsc) {
    if (run == 1) return taken(Parsed::plain(1, 27));
    const auto second = static_cast<unsigned char>(s[1]);
    if (second == kEsc) return taken(Parsed::plain(1, 27));  // ESC ESC, then nothing: two ESC keys
    if (run == 2) return taken(Parsed::plain(2, alt_of_character(second)));  // ESC [ or ESC O alone
  }
  return taken(Parsed::plain(run, kRefusedKey));
}

void KeyDecoder::add_digit(int digit, Millis at) {
  compose_.last = at;
  ++compose_.digits;
  compose_.value = compose_.value * 10 + digit;
  // Alt held down may go on for any number of digits; only the last
  // eight bits count, as on the PC.
  if (!compose_.by_time) compose_.value %= 256;
}

int KeyDecoder::finish_composing() {
  const int code = compose_.value % 256;
  compose_ = {};
  // A control code typed so is no control key: Tab, Enter or Esc must not
  // act from a code.
  return code < 32 ? kRefusedKey : code;
}

std::optional<int> KeyDecoder::next(Millis now) {
  for (;;) {
    if (!ready_.empty()) {
      const int k = ready_.front();
      ready_.pop_front();
      return k;
    }
    // A code typed and then a pause is complete, whatever comes after it.
    if (compose_.by_time) {
      const Millis next_at = head_ < bytes_.size() ? times_[head_] : now;
      if (next_at >= compose_.last + kComposeTimeout) return finish_composing();
    }
    std::optional<Event> e = take_event(now);
    if (!e) return std::nullopt;
    Parsed& p = e->parsed;
    switch (p.kind) {
      case Kind::Key: break;
      case Kind::Nothing: continue;
      case Kind::ProtocolFlags:
        releases_reported_ = (p.value & 10) == 10;
        protocol_answer_ = p.value;
        continue;
      case Kind::DeviceAttributes: ++device_answers_; continue;
      case Kind::AltPress:
        if (releases_reported_ && !compose_.by_time) compose_ = {true, false, 0, 0, e->at};
        continue;
      case Kind::AltRelease:
        if (compose_.active && !compose_.by_time) {
          if (compose_.digits > 0) return finish_composing();
          compose_ = {};
        }
        continue;
      case Kind::AltDigit:
        if (!releases_reported_) {
          if (!compose_.by_time) compose_ = {true, true, 0, 0, e->at};
          add_digit(p.value, e->at);
          if (compose_.digits == 3) return finish_composing();
          continue;
        }
        if (p.keypad) {
          if (!compose_.active || compose_.by_time) compose_ = {true, false, 0, 0, e->at};
          add_digit(p.value, e->at);
          continue;
        }
        break;  // the top row's digits keep their own codes
    }
    // A key. Digits typed by time are complete before it; on the keypad,
    // another key while Alt is down drops them, as the PC did.
    std::optional<int> composed;
    if (compose_.by_time)
      composed = finish_composing();
    else
      compose_ = {};
    if (composed) ready_.push_back(p.key);
    ready_.insert(ready_.end(), p.more.begin(), p.more.end());
    return composed ? *composed : p.key;
  }
}

std::optional<Millis> KeyDecoder::deadline() const {
  if (head_ < bytes_.size()) return times_.back() + kEscapeTimeout;
  if (compose_.by_time) return compose_.last + kComposeTimeout;
  return std::nullopt;
}

std::optional<int> KeyDecoder::take_protocol_answer() {
  return std::exchange(protocol_answer_, std::nullopt);
}

std::vector<int> decode_all(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  std::vector<int> keys;
  Millis now = KeyDecoder::kEscapeTimeout;
  for (;;) {
    while (auto k = d.next(now)) keys.push_back(*k);
    auto deadline = d.deadline();
    if (!deadline || *deadline <= now) break;
    now = *deadline;
  }
  return keys;
}

}  // namespace drux::platform
