// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace drux::platform {
namespace {

using namespace drux::keys;

// Feeds terminal bytes to the key decoder and compares the keys that come out, mostly from tables.
// Cases without times go through decode_all(), which settles everything; timed ones feed chunks
// with their arrival times to a KeyDecoder and then draw keys with next() at a chosen moment,
// which shows what is still undecided. What the terminal answered about its keyboard protocol is
// decoder state: fed first, it changes how Alt with digits is read. The last tests cover learned
// sequences, deadlines, a long paste and hostile input.
struct Case {
  const char* what;
  // A literal turns into a string only up to its first NUL, so the case with that byte gives its
  // length, as in std::string("\0", 1).
  std::string bytes;
  std::vector<int> keys;
};

// Each terminal's bytes for the keys the engine acts on, sent in one write
// and then left alone long enough for every key to be decided.
const std::vector<Case> kTerminalCases = {
    // xterm and tmux, normal cursor mode
    {"xterm F1", "\x1bOP", {kF1}},
    {"xterm F4", "\x1bOS", {kF4}},
    {"xterm F5", "\x1b[15~", {kF5}},
    {"xterm F6", "\x1b[17~", {kF6}},
    {"xterm F10", "\x1b[21~", {kF10}},
    {"xterm F11", "\x1b[23~", {kF11}},
    {"xterm F12", "\x1b[24~", {kF12}},
    {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
    {"xterm Home End", "\x1b[H\x1b[F", {kHome, kEnd}},
    {"tmux Home End", "\x1b[1~\x1b[4~", {kHome, kEnd}},
    {"Ins Del", "\x1b[2~\x1b[3~", {kIns, kDel}},
    {"PgUp PgDn", "\x1b[5~\x1b[6~", {kPageUp, kPageDown}},
    // application cursor mode (SS3)
    {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
    {"SS3 Home End", "\x1bOH\x1bOF", {kHome, kEnd}},
    {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy\x1bOk", {13, '0', '9', '+'}},
    // VT220 / rxvt
    {"rxvt F1 F4", "\x1b[11~\x1b[14~", {kF1, kF4}},
    {"rxvt Home End", "\x1b[7~\x1b[8~", {kHome, kEnd}},
    {"rxvt Ctrl+Del", "\x1b[3^", {keys::extended(147)}},
    {"rxvt Shift+F5", "\x1b[28~", {keys::extended(88)}},
    {"rxvt Shift+Up", "\x1b[a", {kUp}},
    {"rxvt Ctrl+Left", "\x1bOd", {keys::extended(115)}},
    // Linux console
    {"linux F1..F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {kF1, kF2, kF3, kF4, kF5}},
    {"linux F6 F10 F12", "\x1b[17~\x1b[21~\x1b[24~", {kF6, kF10, kF12}},
    // xterm modifiers: Shift keeps the cursor keys, Ctrl and Alt take the
    // PC's own codes
    {"Shift+Up", "\x1b[1;2A", {kUp}},
    {"Ctrl+Up", "\x1b[1;5A", {keys::extended(141)}},
    {"Ctrl+Right", "\x1b[1;5C", {keys::extended(116)}},
    {"Alt+Left", "\x1b[1;3D", {keys::extended(155)}},
    {"Ctrl+Home", "\x1b[1;5H", {keys::extended(119)}},
    {"Shift+F1", "\x1b[1;2P", {keys::extended(84)}},
    {"Ctrl+F5", "\x1b[15;5~", {keys::extended(98)}},
    {"Alt+F12", "\x1b[24;3~", {keys::extended(140)}},
    {"old xterm Ctrl+F1", "\x1bO5P", {keys::extended(94)}},
    {"ESC ESC arrow is Alt", "\x1b\x1b[A", {keys::extended(152)}},
    {"Shift+Tab", "\x1b[Z", {keys::kShiftTab}},
    // control keys
    {"Enter Tab Esc", "\r\t\x1b", {kEnter, kTab, kEsc}},
    {"Backspace both ways", std::string("\x7f\x08", 2), {kBackspace, kBackspace}},
    {"Ctrl keys", "\x03\x13\x19\x1a", {3, 19, kCtrlY, 26}},
    {"NUL never gives 0", std::string("\0", 1), {kRefusedKey}},
    // Alt with a key: the scan code, never the character
    {"Alt+a",
     "\x1b"
     "a",
     {keys::extended(30)}},
    {"Alt+A",
     "\x1b"
     "A",
     {keys::extended(30)}},
    {"Alt+q Alt+m", "\x1bq\x1bm", {keys::extended(16), keys::extended(50)}},
    {"Alt+z on the Slovene keyboard", "\x1bz\x1by", {keys::extended(21), keys::extended(44)}},
    {"Alt with digits is a code, not Alt+1 and Alt+0",
     "\x1b"
     "1\x1b"
     "2\x1b"
     "8",
     {128}},
    {"Alt+š", "\x1b\xc5\xa1", {keys::extended(26)}},
    {"Alt+Backspace", "\x1b\x7f", {keys::extended(14)}},
    {"Alt+punctuation is refused", "\x1b!", {kRefusedKey}},
    // UTF-8 letters as code page 852
    {"č š ž ć đ", "\xc4\x8d\xc5\xa1\xc5\xbe\xc4\x87\xc4\x91", {159, 231, 167, 134, 208}},
    {"Č Š Ž Ć Đ", "\xc4\x8c\xc5\xa0\xc5\xbd\xc4\x86\xc4\x90", {172, 230, 166, 143, 209}},
    {"plain letters", "aZ ", {'a', 'Z', ' '}},
    {"a letter code page 852 lacks", "\xc3\xb1x", {kRefusedKey, 'x'}},  // ñ
    {"a PC glyph is no control key", "\xe2\x98\xba", {kRefusedKey}},    // ☺
    {"euro sign", "\xe2\x82\xac", {kRefusedKey}},
    {"emoji", "\xf0\x9f\x98\x80", {kRefusedKey}},
    {"C1 control", "\xc2\x9b", {kRefusedKey}},
    {"malformed UTF-8",
     "\xff\x80"
     "a",
     {kRefusedKey, kRefusedKey, 'a'}},
    {"cut-off UTF-8", "\xc4", {kRefusedKey}},
    // sequences no key uses are swallowed whole
    {"unknown CSI", "\x1b[99~x", {kRefusedKey, 'x'}},
    {"erase display", "\x1b[2J", {kRefusedKey}},
    {"private CSI", "\x1b[?1049h", {kRefusedKey}},
    {"mouse-like CSI", "\x1b[<0;10;5M", {kRefusedKey}},
    {"unknown SS3", "\x1bOz", {kRefusedKey}},
    {"OSC title: ESC ] is Alt with ]", "\x1b]0;t\x07", {kRefusedKey, '0', ';', 't', 7}},
    {"CSI broken off by a control byte", "\x1b[1\r", {kRefusedKey, kEnter}},
    {"CSI broken off by ESC", "\x1b[1\x1b[A", {kRefusedKey, kUp}},
    {"cut-off CSI", "\x1b[1;5", {kRefusedKey}},
    {"ESC [ alone", "\x1b[", {kRefusedKey}},
    {"ESC O alone is Alt+O", "\x1bO", {keys::extended(24)}},
    {"ESC ESC alone", "\x1b\x1b", {kEsc, kEsc}},
};

// The number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: in ESC [ 1;5A
// the 5 is Ctrl and Up becomes extended(141), while a 2 is Shift and leaves kUp. A swallowed
// sequence yields one kRefusedKey, but stray bytes yield one apiece: \xff\x80a gives two and then
// a. Alt with digits adds up to a single code, so ESC 1 ESC 2 ESC 8 is 128.
TEST(KeyDecoder, TerminalSequencesGiveKeyCodes) {
  for (const auto& c : kTerminalCases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.what;
}

// The same keys as the keyboard protocol reports them once all its flags are
// on (every key an escape code, with its release, alternates and text).
const std::vector<Case> kProtocolCases = {
    {"a letter", "\x1b[97u", {'a'}},
    {"a repeat is a key", "\x1b[97;1:2u", {'a'}},
    {"a release is none", "\x1b[97;1:3u\x1b[15;1:3~\x1b[1;1:3P", {}},
    {"Shift with its text", "\x1b[97:65;2;65u", {'A'}},
    {"Shift without text", "\x1b[97:65;2u\x1b[97;2u", {'A', 'A'}},
    {"Caps Lock without text", "\x1b[97;65u\x1b[97;66u", {'A', 'a'}},
    {"č and Č", "\x1b[269;;269u\x1b[269:268;2;268u", {159, 172}},
    {"text without a key", "\x1b[0;;269:97u", {159, 'a'}},
    {"AltGr's text", "\x1b[118;;64u", {'@'}},
    {"Enter Tab Backspace Esc",
     "\x1b[13u\x1b[9u\x1b[127u\x1b[27u",
     {kEnter, kTab, kBackspace, kEsc}},
    {"Shift+Tab", "\x1b[9;2u", {keys::kShiftTab}},
    {"Ctrl+C Ctrl+Y", "\x1b[99;5u\x1b[121;5u", {3, kCtrlY}},
    {"Ctrl+Space never gives 0", "\x1b[32;5u", {kRefusedKey}},
    {"Alt+a Alt+č Alt+Backspace",
     "\x1b[97;3u\x1b[269;3u\x1b[127;3u",
     {keys::extended(30), keys::extended(39), keys::extended(14)}},
    {"Ctrl+Alt+h as ESC Ctrl+H", "\x1b[104;7u", {keys::extended(14)}},
    {"lone modifiers and locks are none",
     "\x1b[57441;2u\x1b[57442;5u\x1b[57453u\x1b[57358;65u\x1b[57441;1:3u",
     {}},
    {"F keys and arrows keep their forms",
     "\x1b[P\x1b[13~\x1b[24~\x1b[1;5A",
     {kF1, kF3, kF12, keys::extended(141)}},
    {"a key beyond these is refused", "\x1b[57376u", {kRefusedKey}},
    {"keypad digits and Enter", "\x1b[57399;129;48u\x1b[57408u\x1b[57414u", {'0', '9', kEnter}},
    {"the keypad's decimal key types its text", "\x1b[57409;129;44u\x1b[57409u", {',', '.'}},
    {"the keypad without Num Lock", "\x1b[57424u\x1b[57423u\x1b[57426u", {kEnd, kHome, kDel}},
    {"answers to the start-up questions are no keys", "\x1b[?31u\x1b[?62;22c\x1b[?1;2c", {}},
};

// After the key code come the modifiers, with the event behind a colon, and then the text. Event 2
// repeats a key and counts, 3 releases it and gives nothing. Caps Lock adds 64 to the modifiers:
// 65 is 1 + 64 and turns 97 into A, while 66 adds Shift and gives a again. A reported text decides
// over the key, as with key 118 and text 64, which gives @.
TEST(KeyDecoder, ProtocolReportsGiveTheSameKeys) {
  for (const auto& c : kProtocolCases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.what;
}

// A chunk of bytes and the millisecond it arrived.
struct Arrival {
  std::string bytes;
  Millis at;
};

struct TimedCase {
  const char* what;
  std::vector<Arrival> arrivals;
  Millis asked_at;
  std::vector<int> keys;  // decided by `asked_at`
};

// Taken from the decoder, so the cases on both sides move with it: an ESC at 100 is undecided at
// 100 + T - 1 and a key at 100 + T.
constexpr Millis T = KeyDecoder::kEscapeTimeout;

// The gap between two arrivals counts even when nobody asked in between: with ESC at 100 and a at
// 100 + T, a question at 1000 still gives ESC and a, not Alt+a. A sequence broken by such a gap
// becomes one refused key, and its rest is read as typed characters, here 1, 5 and ~.
const std::vector<TimedCase> kTimedCases = {
    {"lone ESC just before the timeout", {{"\x1b", 100}}, 100 + T - 1, {}},
    {"lone ESC at the timeout", {{"\x1b", 100}}, 100 + T, {kEsc}},
    {"ESC then a just in time is Alt+a",
     {{"\x1b", 100}, {"a", 100 + T - 1}},
     1000,
     {keys::extended(30)}},
    {"ESC then a too late is two keys", {{"\x1b", 100}, {"a", 100 + T}}, 1000, {kEsc, 'a'}},
    {"ESC then D after a pause", {{"\x1b", 0}, {"d", 200}}, 1000, {kEsc, 'd'}},
    {"sequence split across reads", {{"\x1b[", 0}, {"1", 10}, {"5~", 20}}, 20, {kF5}},
    {"sequence split with a gap",
     {{"\x1b[", 0}, {"15~", T + 5}},
     1000,
     {kRefusedKey, '1', '5', '~'}},
    {"UTF-8 split across reads", {{"\xc5", 0}, {"\xa1", 1}}, 1, {231}},
    {"incomplete sequence waits", {{"\x1b[1;", 0}}, T - 1, {}},
    {"keys before a waiting ESC are given", {{"ab\x1b", 0}}, 1, {'a', 'b'}},
};

TEST(KeyDecoder, EscapeTimeoutOnBothSidesOfTheThreshold) {
  for (const auto& c : kTimedCases) {
    KeyDecoder d;
    for (const auto& a : c.arrivals) d.feed(a.bytes, a.at);
    std::vector<int> got;
    while (auto k = d.next(c.asked_at)) got.push_back(*k);
    EXPECT_EQ(got, c.keys) << c.what;
  }
}

// Runs each case in a decoder of its own. What `before` holds, such as the terminal's answer about
// its protocol, is fed at time 0 and settles how Alt with digits is read; it must give no key
// itself, or that key would turn up in `got`.
void expect_timed(const std::vector<TimedCase>& cases, std::string_view before = {}) {
  for (const auto& c : cases) {
    KeyDecoder d;
    d.feed(before, 0);
    for (const auto& a : c.arrivals) d.feed(a.bytes, a.at);
    std::vector<int> got;
    while (auto k = d.next(c.asked_at)) got.push_back(*k);
    EXPECT_EQ(got, c.keys) << c.what;
  }
}

// One second without a key completes a code typed by time.
constexpr Millis C = 1000;

// What a terminal without the protocol sends for Alt held over `digits`.
std::string alt(std::string_view digits) {
  // So alt("65") is the four bytes ESC 6 ESC 5.
  std::string out;
  for (char d : digits) out += std::string("\x1b") + d;
  return out;
}

// Where Alt's release is not reported: ESC and a digit, for either row.
const std::vector<TimedCase> kComposedByTime = {
    {"Alt+0 6 5 gives A at the third digit",
     {{alt("0"), 0}, {alt("6"), 90}, {alt("5"), 180}},
     180,
     {'A'}},
    {"Alt+6 5, just before the pause is over", {{alt("6"), 0}, {alt("5"), 100}}, 100 + C - 1, {}},
    {"Alt+6 5, when the pause is over", {{alt("6"), 0}, {alt("5"), 100}}, 100 + C, {'A'}},
    {"a digit just in time belongs to the code", {{alt("6"), 0}, {alt("5"), C - 1}}, 3 * C, {'A'}},
    {"a digit after the pause starts the next code",
     {{alt("4"), 0}, {alt("8"), 10}, {alt("6"), 10 + C}, {alt("5"), 20 + C}},
     20 + 2 * C,
     {'0', 'A'}},
    {"Alt+9 alone is a control code, refused", {{alt("9"), 0}}, C, {kRefusedKey}},
    {"Alt+0 alone is refused too", {{alt("0"), 0}}, C, {kRefusedKey}},
    {"a code over 255 is taken modulo 256", {{alt("300"), 0}}, 0, {','}},
    {"256 is 0: refused", {{alt("256"), 0}}, 0, {kRefusedKey}},
    {"167 is ž, 127 the house glyph", {{alt("167127"), 0}}, 0, {167, 127}},
    {"another key completes the code and is itself", {{alt("65"), 0}, {"b", 300}}, 300, {'A', 'b'}},
    {"so does Alt with a letter or a function key",
     {{alt("65") + "\x1b" + "a" + alt("97") + "\x1b[15~", 0}},
     0,
     {'A', keys::extended(30), 'a', kF5}},
    {"ESC after the digits waits for its own timeout",
     {{alt("65"), 0}, {"\x1b", 500}},
     500 + T - 1,
     {}},
    {"and then is ESC, after the code", {{alt("65"), 0}, {"\x1b", 500}}, 500 + T, {'A', kEsc}},
    {"ESC and a digit too far apart are ESC and the digit",
     {{"\x1b", 0}, {"6", T}},
     2 * C,
     {kEsc, '6'}},
    {"keypad reports before the answer compose by time",
     {{"\x1b[57405;3u\x1b[57404;3u", 0}},
     C,
     {'A'}},
};

// A code ends at its third digit, at another key or after a pause of C since its last digit. With
// 6 at 0 and 5 at 100 the A comes at 1100; 300 needs no pause and gives 300 - 256 = 44, a comma.
// An ESC after the digits holds the code back as well, since another digit may follow it: with 65
// at 0 and ESC at 500, both come out at 500 + T. The last case answers with 1, which lacks the bit
// (2) for reporting releases.
TEST(KeyDecoder, AltWithDigitsComposesByTimeOnBothSidesOfTheThreshold) {
  expect_timed(kComposedByTime);
  // A terminal that speaks the protocol but reports no releases is the
  // same case.
  expect_timed({{"answered without releases", {{"\x1b[48;3u\x1b[54;3u\x1b[53;3u", 0}}, 0, {'A'}}},
               "\x1b[?1u");
}

// Where the terminal reports Alt's release: the keypad's digits only, and
// the code is taken when Alt is let go.
const std::string kAltDown = "\x1b[57443;3u";
// The :3 marks a release, and the 1 says that no modifier is down any more. The right Alt's case
// in the table sends 3:3 instead, still counting Alt in, and both forms have to end the code.
const std::string kAltUp = "\x1b[57443;1:3u";
// Press and release of one keypad digit, 0 to 9, with Alt down: 6 gives 57405 twice. The release
// must not count as a second 6.
std::string keypad(int digit) {
  const std::string code = std::to_string(57399 + digit);
  return "\x1b[" + code + ";3u\x1b[" + code + ";3:3u";
}

// Digits pile up without limit of time or number until Alt goes up: 3, 2, 1 make 321, and 321 -
// 256 = 65 is A. A new Alt press starts over, so 1, Alt again, then 6 5 is 65 and not 165. After
// Alt+a has dropped the digits, the release gives nothing. Top-row digits take no part: they are
// keys at once, extended(120) for 1.
const std::vector<TimedCase> kComposedByRelease = {
    {"Alt+keypad 6 5, Alt still down", {{kAltDown + keypad(6) + keypad(5), 0}}, 10 * C, {}},
    {"Alt+keypad 6 5, Alt let go",
     {{kAltDown + keypad(6) + keypad(5), 0}, {kAltUp, 10 * C}},
     10 * C,
     {'A'}},
    {"the right Alt, and Alt's report in its own state",
     {{"\x1b[57449;3u" + keypad(6) + keypad(5) + "\x1b[57449;3:3u", 0}},
     0,
     {'A'}},
    {"keypad 0 and 9 are 57399 and 57408",
     {{kAltDown + "\x1b[57399;3u\x1b[57408;3u\x1b[57408;3u" + kAltUp, 0}},
     0,
     {'c'}},
    {"their neighbours are no digits",
     {{kAltDown + "\x1b[57398;3u" + kAltDown + "\x1b[57409;3u" + kAltUp, 0}},
     0,
     {kRefusedKey, kRefusedKey}},
    {"any number of digits, modulo 256",
     {{kAltDown + keypad(3) + keypad(2) + keypad(1) + kAltUp, 0}},
     0,
     {'A'}},
    {"leading zeros",
     {{kAltDown + keypad(0) + keypad(0) + keypad(6) + keypad(5) + kAltUp, 0}},
     0,
     {'A'}},
    {"the keypad without Num Lock composes too",
     {{kAltDown + "\x1b[57418;3u\x1b[57427;3u" + kAltUp, 0}},
     0,
     {'A'}},
    {"a control code is refused", {{kAltDown + keypad(9) + kAltUp, 0}}, 0, {kRefusedKey}},
    {"the top row keeps its Alt codes",
     {{kAltDown + "\x1b[49;3u\x1b[48;3u" + kAltUp +
           "\x1b"
           "1",
       0}},
     0,
     {keys::extended(120), keys::extended(129), keys::extended(120)}},
    {"another key while Alt is down drops the digits",
     {{kAltDown + keypad(6) + "\x1b[97;3u" + kAltUp, 0}},
     0,
     {keys::extended(30)}},
    {"Alt alone is no key", {{kAltDown + kAltUp, 0}}, 0, {}},
    {"Alt pressed again starts afresh",
     {{kAltDown + keypad(1) + kAltDown + keypad(6) + keypad(5) + kAltUp, 0}},
     0,
     {'A'}},
};

TEST(KeyDecoder, AltWithKeypadDigitsComposesWhenAltIsLetGo) {
  // 31 has all five flag bits set, among them the 2 for releases, so the decoder goes by Alt's
  // release and not by the clock.
  expect_timed(kComposedByRelease, "\x1b[?31u");
}

TEST(KeyDecoder, OnlyACodeTypedByTimeWaitsForATimeout) {
  KeyDecoder d;
  d.feed(
      "\x1b"
      "6",
      1000);
  EXPECT_FALSE(d.next(1000));
  EXPECT_TRUE(d.pending());
  ASSERT_TRUE(d.deadline());
  EXPECT_EQ(*d.deadline(), 1000 + C);
  EXPECT_FALSE(d.next(*d.deadline() - 1));
  // A 6 alone is a control code, hence the refusal; what counts is that it comes at 2000 and not
  // at 1999.
  EXPECT_EQ(*d.next(*d.deadline()), kRefusedKey);
  EXPECT_FALSE(d.pending());
  EXPECT_FALSE(d.deadline());

  // Alt held down over the keypad: nothing to wake up for until it is let go.
  d.feed("\x1b[?31u" + kAltDown + keypad(6), 5000);
  EXPECT_FALSE(d.next(5000));
  // The 6 is still kept, but no timeout can finish it, so a caller that sleeps until a deadline
  // has nothing to wake for.
  EXPECT_FALSE(d.pending());
  EXPECT_FALSE(d.deadline());
  // 55 seconds after the 6, far past C, and the two digits still join.
  d.feed(keypad(5) + kAltUp, 60000);
  EXPECT_EQ(d.next(60000), 'A');
}

TEST(KeyDecoder, AnswersToTheStartUpQuestionsAreKept) {
  KeyDecoder d;
  d.feed("a\x1b[?0u\x1b[?62;22cb", 0);
  EXPECT_EQ(d.next(0), 'a');
  EXPECT_EQ(d.next(0), 'b');
  // An answer of 0 differs from no answer: the first take gives the 0 and removes it, the second
  // comes back empty.
  EXPECT_EQ(d.take_protocol_answer(), 0);
  EXPECT_FALSE(d.take_protocol_answer());
  EXPECT_EQ(d.device_answers(), 1);
  d.feed("\x1b[?c", 0);  // a terminal that lists no attributes
  EXPECT_FALSE(d.next(0));
  EXPECT_EQ(d.device_answers(), 2);
}

TEST(KeyDecoder, SequencesFromTheTerminalDescriptionComeFirst) {
  constexpr int T = static_cast<int>(KeyDecoder::kEscapeTimeout);
  KeyDecoder d;
  // Shares its start with the Linux console's ESC [ [ and a letter, so a decoder that has learned
  // it must hold ESC [ [ 5 back until the z or the timeout.
  d.learn("\x1b[[5z", kF5);  // no family of ours sends this
  d.learn("\x1bOw", kF9);    // the keypad's 7 in the families
  d.learn("z", kF1);         // not a sequence: ignored
  const struct {
    const char* what;
    std::vector<Arrival> arrivals;
    Millis asked_at;
    std::vector<int> keys;
  } cases[] = {
      {"a learned sequence", {{"\x1b[[5z", 0}}, 0, {kF5}},
      {"learned before the families", {{"\x1bOw", 0}}, 0, {kF9}},
      {"split across reads", {{"\x1b[[", 0}, {"5z", 10}}, 10, {kF5}},
      {"its start waits for the rest", {{"\x1b[[5", 0}}, T - 1, {}},
      {"the families still work", {{"\x1b[15~\x1bOP", 0}}, 0, {kF5, kF1}},
      {"ordinary keys are not learned", {{"z", 0}}, 0, {'z'}},
  };
  for (const auto& c : cases) {
    // The copy takes the learned sequences along, while d itself stays unfed for the next case.
    KeyDecoder copy = d;
    for (const auto& a : c.arrivals) copy.feed(a.bytes, a.at);
    std::vector<int> got;
    while (auto k = copy.next(c.asked_at)) got.push_back(*k);
    EXPECT_EQ(got, c.keys) << c.what;
  }
}

TEST(KeyDecoder, PendingBytesPromiseAKeyByTheDeadline) {
  KeyDecoder d;
  EXPECT_FALSE(d.pending());
  EXPECT_FALSE(d.deadline());
  d.feed("\x1b", 1000);
  EXPECT_FALSE(d.next(1000));
  EXPECT_TRUE(d.pending());
  ASSERT_TRUE(d.deadline());
  // Asking at the deadline itself is enough; a caller that sleeps until then needs no extra
  // millisecond.
  EXPECT_EQ(*d.next(*d.deadline()), kEsc);
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, LongPasteComesOutKeyByKey) {
  std::string paste;
  std::vector<int> expected;
  // Nine letters and one š, which is two bytes, to every ten keys: 10000 keys make 11000 bytes,
  // fed below in reads of 4095, 4095 and 2810.
  for (int i = 0; i < 10000; ++i) {
    if (i % 10 == 9) {
      paste += "\xc5\xa1";  // š
      expected.push_back(231);
    } else {
      paste += static_cast<char>('a' + i % 26);
      expected.push_back('a' + i % 26);
    }
  }
  KeyDecoder d;
  // As a terminal delivers it: in reads of at most 4096 bytes, a UTF-8
  // letter sometimes cut in two.
  for (std::size_t at = 0; at < paste.size(); at += 4095)
    d.feed(std::string_view(paste).substr(at, 4095), 0);
  std::vector<int> got;
  while (auto k = d.next(0)) got.push_back(*k);
  EXPECT_EQ(got, expected);
}

TEST(KeyDecoder, HostileBytesNeverComeOutAsEscape) {
  // Every ESC here starts a sequence, so none may come out as the ESC key.
  const std::string hostile =
      "\x1b[2J\x1b]0;title\x07\x1b[6n\x1bP1$r\x1b\\\x1b[?25l\x1b"
      "c\x1b[999;999H";
  // Only what must not appear is checked, since parts of these sequences do come out as keys, the
  // title's letters for one.
  for (int k : decode_all(hostile)) {
    EXPECT_NE(k, 0);
    EXPECT_NE(k, kEsc);
  }
}

}  // namespace
}  // namespace drux::platform
