// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend. ncurses gives the terminal's own strings (its
// terminfo entry); ScreenWriter decides which bytes a frame needs, so a
// typed character costs a few bytes instead of a redraw with an attribute
// reset after every update. The keyboard is read straight from the tty and
// decoded by KeyDecoder, so that every terminal's sequences work whatever
// its entry says, and ESC waits no longer than we choose.
#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cell_style.h"
#include "platform/charset.h"
#include "platform/cp852_literal.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/outside_program.h"
#include "platform/screen_writer.h"
#include "platform/signals.h"
#include "platform/window_size.h"

// Last: term.h defines a macro for every capability name.
// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on

// term.h names every capability as a macro; none of them may leak into the
// code below.
#undef columns
#undef lines
#undef bell
#undef clear_screen
#undef cursor_visible

namespace drux::platform {
namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;

// The progressive keyboard protocol, which reports Alt's release: asked for
// together with the device attributes, which every terminal answers, so that
// an answer to those alone means the protocol is absent. The answers are
// read among the keys; the start never waits for them.
constexpr std::string_view kAskKeyboard = "\x1b[?u\x1b[c";
// Every key as an escape code, its release, its alternate keys and its text.
constexpr std::string_view kPushKeyboard = "\x1b[>31u";
constexpr std::string_view kPopKeyboard = "\x1b[<u";
// How long the end waits for answers still on their way, so that they do
// not land at the shell's prompt.
constexpr int kAnswerWaitMs = 100;
// How long the start waits for a window it asked to grow. A window manager
// answers within a few frames; over a slow link the request and the
// resize that follows still come in well under this.
constexpr int kGrowWaitMs = 500;
constexpr int kGrowPollMs = 10;

const char* program_name() {
  return program_invocation_short_name;
}

// Text for stderr in the locale's character set.
std::string for_stderr(std::string_view cp852_text, Charset charset) {
  return encode(charset, cp852_text);
}

void write_stderr(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;  // the terminal is gone; the input side will notice
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

Millis monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Millis>(ts.tv_sec) * 1000u + static_cast<Millis>(ts.tv_nsec / 1000000);
}

// Padding ("$<5>") is for terminals on slow lines; sending it as NUL bytes
// would put control bytes on the screen of any terminal of today.
std::string without_padding(const char* s) {
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* end = std::strchr(p, '>')) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool present_string(const char* s) {
  return s != nullptr && s != reinterpret_cast<char*>(-1);
}

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  return present_string(s) ? without_padding(s) : std::string();
}

std::string with_parameters(const char* name, int a, int b = 0) {
  const char* s = tigetstr(name);
  if (!present_string(s)) return {};
  const char* r = tiparm(s, a, b);
  return r ? without_padding(r) : std::string();
}

bool flag(const char* name) {
  return tigetflag(name) > 0;
}

// "ESC [ a ; b final", or "ESC [ a final" without b (−1).
std::string ansi_sequence(int a, int b, char final) {
  std::string s = "\x1b[";
  char digits[16];
  s.append(digits, std::to_chars(digits, digits + sizeof digits, a).ptr);
  if (b >= 0) {
    s += ';';
    s.append(digits, std::to_chars(digits, digits + sizeof digits, b).ptr);
  }
  s += final;
  return s;
}

// A string function of a row and column on the screen, formatted on first
// use and kept.
std::function<std::string(int, int)> memoised(int cells,
                                              std::string (*format)(int row, int column)) {
  auto cache = std::make_shared<std::vector<std::string>>(static_cast<std::size_t>(cells));
  auto done = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(cells));
  return [cache, done, format](int row, int column) {
    const int i = row * kColumns + column;
    if (row < 0 || column < 0 || column >= kColumns || i >= static_cast<int>(cache->size()))
      return format(row, column);
    auto& s = (*cache)[static_cast<std::size_t>(i)];
    if (!(*done)[static_cast<std::size_t>(i)]) {
      s = format(row, column);
      (*done)[static_cast<std::size_t>(i)] = true;
    }
    return s;
  };
}

std::function<std::string(int)> memoised1(int values, std::string (*format)(int)) {
  auto cache = std::make_shared<std::vector<std::string>>(static_cast<std::size_t>(values));
  auto done = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(values));
  return [cache, done, format](int v) {
    if (v < 0 || v >= static_cast<int>(cache->size())) return format(v);
    auto& s = (*cache)[static_cast<std::size_t>(v)];
    if (!(*done)[static_cast<std::size_t>(v)]) {
      s = format(v);
      (*done)[static_cast<std::size_t>(v)] = true;
    }
    return s;
  };
}

class TerminalBackend final : public Backend {
 public:
  static std::unique_ptr<Backend> open();
  ~TerminalBackend() override;

  void present(const Screen& screen, int cursor_column, int cursor_row, bool cursor_visible,
               RowSet changed_rows) override;
  int read_key() override;
  bool key_waiting() override;
  std::uint32_t ticks() override;
  std::uint64_t milliseconds() override { return shown_ms(); }
  void sleep_ms(int milliseconds) override;
  bool wait_for_key(int milliseconds) override;
  Date today() override;
  TimeOfDay now() override;
  DateTime date_time() override;
  void beep() override;
  bool monochrome() override { return depth_ == ColourDepth::kNone; }
  int run_program(const std::string& program, const std::vector<std::string>& args) override;
  [[noreturn]] void terminate(int status, std::string_view message) override;
  void note_for_exit(std::string_view message) override {
    exit_notes_ += message;
    exit_notes_ += '\n';
  }

  // Gives the terminal back in order; later calls do nothing.
  void give_back();

 private:
  TerminalBackend() = default;
  bool start();
  TerminalStrings strings() const;

  void take_size();
  // A window smaller than the screen is asked to grow, once, at the start.
  void grow_window();
  void refuse_locale();
  void draw_everything();
  void watch_resizes();
  void stop_watching_resizes();
  void flush();

  // Waits up to `timeout_ms` (−1: for ever) for input or a resize; feeds
  // what was read to the decoder.
  void wait_for_input(int timeout_ms);
  void learn_keys();
  // Switches the keyboard protocol on once the terminal has said it speaks it.
  void take_keyboard_answer();
  void await_answers();
  [[noreturn]] void terminal_gone();

  termios original_{};
  termios running_{};
  Charset charset_ = Charset::kUtf8;
  LocaleChoice locale_{};
  ColourDepth depth_ = ColourDepth::kNone;
  std::string enter_;  // alternate screen on, keypad left in normal mode
  std::string leave_;  // attributes off, cursor shown, main screen back
  std::string bell_;
  TerminalStrings writer_strings_;
  std::unique_ptr<ScreenWriter> writer_;
  std::string out_;

  Screen wanted_{};  // what the engine last presented
  bool have_frame_ = false;
  RowSet unframed_rows_ = kAllRows;  // rows of wanted_ that may differ from the terminal
  int cursor_column_ = 1, cursor_row_ = 1;
  bool cursor_visible_ = true;
  int rows_ = kRows, columns_ = kColumns;
  bool too_small_ = false;
  // How to get a large enough window from this kind of terminal, for the
  // notice; and, when the start grew the window, the size it had before
  // and the size it was given, so that the end can put it back.
  std::string grow_hint_;
  std::optional<WindowSize> size_before_growth_;
  WindowSize grown_size_{};
  // The time the notice hid the screen, which is no time of the exercise:
  // the tick clock leaves it out.
  Millis hidden_ms_ = 0;
  Millis hidden_since_ = 0;
  // The clock of the exercise: monotonic, less the time behind the notice.
  Millis shown_ms() const {
    const Millis now = monotonic_ms();
    return now - hidden_ms_ - (too_small_ ? now - hidden_since_ : 0);
  }

  KeyDecoder decoder_;
  std::deque<int> keys_;
  bool given_back_ = false;
  std::string exit_notes_;      // code page 852, one line each
  int attribute_requests_ = 0;  // device attributes asked for, to be answered
  bool keyboard_pushed_ = false;

  // A resize is drawn by a thread of its own that waits for SIGWINCH, so
  // that waiting for a key is one plain read. The engine's thread holds
  // `screen_lock_` except while it waits for a key or sleeps; the resize
  // thread draws only while holding it.
  std::mutex screen_lock_;
  std::thread resize_watch_;
  bool stop_watch_ = false;
  bool watch_armed_ = false;  // SIGWINCH blocked and screen_lock_ held by the engine's thread
  sigset_t mask_before_{};
  char input_[4096];
};

std::unique_ptr<Backend> TerminalBackend::open() {
  const LocaleChoice locale = choose_locale();
  const Charset charset = locale.charset;
  if (!isatty(kInputFd) || !isatty(kOutputFd)) {
    write_stderr(std::string(program_name()) +
                 for_stderr(": standardni vhod in izhod morata biti terminal; program "
                            "teče samo v terminalu.\n"_cp,
                            charset));
    return nullptr;
  }
  std::unique_ptr<TerminalBackend> t(new TerminalBackend());
  t->charset_ = charset;
  t->locale_ = locale;
  if (!t->start()) return nullptr;
  return t;
}

// What the terminal's description says its keys send; the decoder knows
// the common families anyway, this adds whatever a terminal does otherwise.
void TerminalBackend::learn_keys() {
  static constexpr struct {
    const char* name;
    int key;
  } kKeys[] = {
      {"kf1", keys::kF1},       {"kf2", keys::kF2},        {"kf3", keys::kF3},
      {"kf4", keys::kF4},       {"kf5", keys::kF5},        {"kf6", keys::kF6},
      {"kf7", keys::kF7},       {"kf8", keys::kF8},        {"kf9", keys::kF9},
      {"kf10", keys::kF10},     {"kf11", keys::kF11},      {"kf12", keys::kF12},
      {"khome", keys::kHome},   {"kend", keys::kEnd},      {"kich1", keys::kIns},
      {"kdch1", keys::kDel},    {"kcuu1", keys::kUp},      {"kcud1", keys::kDown},
      {"kcub1", keys::kLeft},   {"kcuf1", keys::kRight},   {"kpp", keys::kPageUp},
      {"knp", keys::kPageDown}, {"kcbt", keys::kShiftTab},
  };
  for (const auto& k : kKeys) {
    const char* s = tigetstr(k.name);
    if (present_string(s)) decoder_.learn(s, k.key);
  }
}

TerminalStrings TerminalBackend::strings() const {
  TerminalStrings t;
  // Formatting a terminfo string costs more than the rest of a keystroke.
  // Most terminals take the ANSI forms of these two; those are written
  // directly. Any other terminal's strings come from terminfo, once for each
  // position.
  if (with_parameters("cup", 0, 0) == "\x1b[1;1H" &&
      with_parameters("cup", 12, 34) == "\x1b[13;35H" &&
      with_parameters("cup", kRows - 1, kColumns - 1) == "\x1b[25;80H")
    t.cursor_to = [](int row, int column) { return ansi_sequence(row + 1, column + 1, 'H'); };
  else
    t.cursor_to = memoised(kRows * kColumns,
                           [](int row, int column) { return with_parameters("cup", row, column); });
  if (with_parameters("hpa", 0) == "\x1b[1G" && with_parameters("hpa", kColumns - 1) == "\x1b[80G")
    t.column_to = [](int column) { return ansi_sequence(column + 1, -1, 'G'); };
  else if (present_string(tigetstr("hpa")))
    t.column_to = memoised1(kColumns, [](int column) { return with_parameters("hpa", column); });
  // Colours are formatted once each and then kept.
  t.foreground = memoised1(256, [](int colour) { return with_parameters("setaf", colour); });
  t.background = memoised1(256, [](int colour) { return with_parameters("setab", colour); });
  t.reset = capability("sgr0");
  t.bold = capability("bold");
  t.blink = capability("blink");
  t.reverse = capability("rev");
  t.show_cursor = capability("cnorm");
  t.hide_cursor = capability("civis");
  // vt100's entry cannot hide the cursor, yet every emulator that answers
  // to that name knows the DEC private mode for it, and a real VT100
  // ignores it; so an ANSI terminal gets it when its entry is silent.
  const bool ansi = with_parameters("cup", 0, 0).rfind("\x1b[", 0) == 0;
  if (ansi && (t.hide_cursor.empty() || t.show_cursor.empty())) {
    t.hide_cursor = "\x1b[?25l";
    t.show_cursor = "\x1b[?25h";
  }
  t.clear = capability("clear");
  t.cursor_save = capability("sc");
  t.cursor_restore = capability("rc");
  if (t.cursor_save.empty() || t.cursor_restore.empty()) t.cursor_save = t.cursor_restore = {};
  if (with_parameters("ech", 1) == "\x1b[1X" && with_parameters("ech", kColumns) == "\x1b[80X")
    t.erase_cells = [](int count) { return ansi_sequence(count, -1, 'X'); };
  else if (present_string(tigetstr("ech")))
    t.erase_cells =
        memoised1(kColumns + 1, [](int count) { return with_parameters("ech", count); });
  t.last_cell_scrolls = flag("am") && !flag("xenl");
  t.depth = depth_;
  t.charset = charset_;
  return t;
}

bool TerminalBackend::start() {
  if (tcgetattr(kOutputFd, &original_) != 0) return false;
  int error = 0;
  if (setupterm(nullptr, kOutputFd, &error) != OK) {
    const char* term = std::getenv("TERM");
    write_stderr(std::string(program_name()) + ": terminal TERM=" + (term ? term : "") +
                 for_stderr(" ni znan.\n"_cp, charset_));
    return false;
  }
  // Every screen is drawn by placing the cursor; a terminal that cannot
  // (dumb, a printing terminal) would show a stream of garbage.
  if (!present_string(tigetstr("cup"))) {
    const char* term = std::getenv("TERM");
    write_stderr(std::string(program_name()) + ": terminal TERM=" + (term ? term : "") +
                 for_stderr(" ne zna premikati kazalca; program potrebuje zaslonski "
                            "terminal.\n"_cp,
                            charset_));
    return false;
  }
  depth_ = colour_depth(tigetnum("colors"));
  learn_keys();
  decoder_.set_charset(charset_);
  writer_strings_ = strings();

  const std::string smcup = capability("smcup");
  const std::string rmcup = capability("rmcup");
  enter_ = smcup + capability("rmkx");
  leave_ = capability("sgr0") + writer_strings_.show_cursor;
  // Without a screen of its own, leave the cursor below our last row.
  if (rmcup.empty()) {
    leave_ += with_parameters("cup", kRows - 1, 0);
    leave_ += "\r\n";
  } else {
    leave_ += rmcup;
  }
  bell_ = capability("bel");
  if (bell_.empty()) bell_.assign(1, '\a');
  writer_ = std::make_unique<ScreenWriter>(writer_strings_);

  // Raw input: Ctrl+C, Ctrl+Z, Ctrl+\ and Ctrl+Y are keys, Ctrl+S and
  // Ctrl+Q do not stop the output, Enter stays CR.
  running_ = original_;
  running_.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP |
                                             BRKINT | PARMRK | INPCK);
  running_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  running_.c_cc[VMIN] = 1;
  running_.c_cc[VTIME] = 0;

  signals::arm(kOutputFd, original_, leave_);
  signals::arm_suspend(running_, leave_, enter_);
  tcsetattr(kOutputFd, TCSANOW, &running_);
  write_all(kOutputFd, enter_);

  take_size();
  if (!shows_letters(charset_)) {
    refuse_locale();
    return false;
  }
  grow_window();
  // Only once the program runs: the answers would otherwise be taken for
  // the key that dismisses the notice above.
  write_all(kOutputFd, kAskKeyboard);
  attribute_requests_ = 1;
  if (too_small_) draw_everything();  // the notice, from the first moment

  // SIGWINCH is blocked in every thread and taken by the resize thread
  // alone; the other signals stay with this one.
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &resize, &mask_before_);
  screen_lock_.lock();
  watch_armed_ = true;
  try {
    resize_watch_ = std::thread([this] { watch_resizes(); });
  } catch (const std::system_error&) {
    // No thread to spare: the program runs on, only a resize is not drawn.
    pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
  }
  return true;
}

TerminalBackend::~TerminalBackend() {
  give_back();
  stop_watching_resizes();
}

void TerminalBackend::watch_resizes() {
  // Signals meant for the program are handled by its own thread.
  sigset_t held;
  sigfillset(&held);
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&held, crash);
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  for (;;) {
    int signal = 0;
    if (sigwait(&resize, &signal) != 0) continue;
    std::lock_guard<std::mutex> hold(screen_lock_);
    if (stop_watch_) return;
    if (given_back_) continue;
    take_size();
    draw_everything();
  }
}

void TerminalBackend::stop_watching_resizes() {
  if (!watch_armed_) return;
  watch_armed_ = false;
  stop_watch_ = true;
  screen_lock_.unlock();
  if (resize_watch_.joinable()) {
    pthread_kill(resize_watch_.native_handle(), SIGWINCH);
    resize_watch_.join();
  }
  pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
}

void TerminalBackend::give_back() {
  if (given_back_) return;
  given_back_ = true;
  await_answers();
  {
    signals::Hold hold;
    if (signals::claim_restore()) {
      // The keyboard mode was pushed on the screen that leave_ leaves.
      if (keyboard_pushed_) write_all(kOutputFd, kPopKeyboard);
      write_all(kOutputFd, leave_);
      // Only a window still as the start made it: one the learner has
      // resized since is theirs.
      if (size_before_growth_ && WindowSize{rows_, columns_} == grown_size_)
        write_all(kOutputFd, window_size_request(*size_before_growth_));
      tcsetattr(kOutputFd, TCSANOW, &original_);
    }
    signals::disarm();
  }
  if (!exit_notes_.empty()) write_stderr(for_stderr(exit_notes_, charset_));
}

void TerminalBackend::terminate(int status, std::string_view message) {
  give_back();
  if (!message.empty()) {
    std::string text(message);
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.erase(0, 1);
    write_stderr(for_stderr(text, charset_) + "\n");
  }
  std::exit(status);
}

// --- Output -----------------------------------------------------------------

void TerminalBackend::flush() {
  write_all(kOutputFd, out_);
  out_.clear();
}

void TerminalBackend::take_size() {
  winsize ws{};
  if (ioctl(kOutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    columns_ = ws.ws_col;
  }
  const bool was_too_small = too_small_;
  too_small_ = rows_ < kRows || columns_ < kColumns;
  if (too_small_ != was_too_small) {
    const Millis now = monotonic_ms();
    if (too_small_)
      hidden_since_ = now;
    else
      hidden_ms_ += now - hidden_since_;
  }
}

void TerminalBackend::grow_window() {
  const WindowSize before{rows_, columns_};
  const bool ansi = with_parameters("cup", 0, 0).rfind("\x1b[", 0) == 0;
  const GrowPlan plan =
      plan_growth(before, {kRows, kColumns}, terminal_signs_from_environment(ansi));
  grow_hint_ = plan.hint;
  if (!plan.ask) return;
  write_all(kOutputFd, window_size_request(plan.wanted));
  // The resize shows in the tty's size before its SIGWINCH is read, and
  // SIGWINCH is nobody's yet: the size is looked at until it has come.
  for (int waited = 0; waited < kGrowWaitMs && too_small_; waited += kGrowPollMs) {
    poll(nullptr, 0, kGrowPollMs);
    take_size();
  }
  if (WindowSize{rows_, columns_} != before) {
    size_before_growth_ = before;
    grown_size_ = {rows_, columns_};
    // Ended by a signal, the program gives the size back too, though it
    // cannot tell there whether the learner has resized the window since.
    signals::Hold hold;
    signals::arm(kOutputFd, original_, leave_ + window_size_request(before));
  }
}

// The exercises need č, š, ž, ć and đ; a locale without them would show c
// where č is to be typed. A missing locale or the C locale has been
// replaced by a UTF-8 one already, so this is a system without any, or a
// locale of another alphabet. Said on the screen, in ASCII, before the
// title; a key gives the terminal back.
void TerminalBackend::refuse_locale() {
  const std::string& asked = locale_.asked;
  std::string notice;
  std::string line;
  // Code page 852 like every text; the notice shows it in ASCII stand-ins.
  if (locale_.no_utf8) {
    const std::string why = locale_.missing ? std::string(" ni nameščeno"_cp)
                                            : std::string(" ne more prikazati slovenske abecede");
    notice =
        "Jezikovno okolje " + asked + why +
        ", okolja UTF-8 pa sistem nima nobenega. Namesti ga (paket locales-all ali "
        "locales in dpkg-reconfigure locales), nato pa zaženi:\n\n    LANG=C.UTF-8 "_cp.c_str() +
        program_name() + "\n\nPritisni tipko.";
    line = ": jezikovno okolje " + asked + why +
           " in okolja UTF-8 ni; namesti locales-all ali locales.\n";
  } else {
    notice = "Jezikovno okolje terminala (" + asked +
             ") ne more prikazati slovenske abecede, ki jo vaje zahtevajo. Uporabi okolje "
             "UTF-8, na primer:\n\n    LANG=C.UTF-8 " +
             program_name() + "\n\nPritisni tipko.";
    line = ": jezikovno okolje " + asked +
           " ne more prikazati slovenske abecede; uporabi LANG=C.UTF-8.\n";
  }
  writer_->notice(notice, columns_, rows_, out_);
  flush();
  char key = 0;
  while (read(kInputFd, &key, 1) < 0 && errno == EINTR) {
  }
  give_back();
  write_stderr(std::string(program_name()) + for_stderr(line, charset_));
}

void TerminalBackend::draw_everything() {
  if (too_small_) {
    char size[48];
    std::snprintf(size, sizeof size, " (zdaj %d %s %d)", columns_, "×"_cp.c_str(), rows_);
    std::string notice("Okno je premajhno: potrebujem vsaj 80 × 25 znakov."_cp);
    notice += size;
    notice += " Ko okno povečaš, se delo nadaljuje."_cp;
    if (!grow_hint_.empty()) {
      notice += "\n\nOkno 80 × 25 dobiš tako:\n    "_cp;
      notice += grow_hint_;
    }
    writer_->notice(notice, columns_, rows_, out_);
  } else {
    writer_->invalidate();
    if (have_frame_) writer_->frame(wanted_, cursor_column_, cursor_row_, cursor_visible_, out_);
  }
  flush();
}

void TerminalBackend::present(const Screen& screen, int cursor_column, int cursor_row,
                              bool cursor_visible, RowSet changed_rows) {
  // Only the rows that changed are copied and compared: a keystroke
  // touches a row or two, and the rest of the screen stays out of the cache.
  if (!have_frame_) changed_rows = kAllRows;
  for (int row = 0; row < kRows; ++row)
    if (changed_rows & (RowSet{1} << row))
      std::copy_n(screen.begin() + row * kColumns, kColumns, wanted_.begin() + row * kColumns);
  unframed_rows_ |= changed_rows;
  have_frame_ = true;
  cursor_column_ = cursor_column;
  cursor_row_ = cursor_row;
  cursor_visible_ = cursor_visible;
  if (given_back_) return;
  if (too_small_) return;  // the notice stays until the window is large enough
  writer_->frame(wanted_, cursor_column_, cursor_row_, cursor_visible_, out_, unframed_rows_);
  unframed_rows_ = 0;
  flush();
}

void TerminalBackend::beep() {
  if (!given_back_) write_all(kOutputFd, bell_);
}

// --- Input ------------------------------------------------------------------

void TerminalBackend::terminal_gone() {
  // The terminal hung up or was closed under us: nobody is left to type.
  give_back();
  std::_Exit(1);
}

void TerminalBackend::wait_for_input(int timeout_ms) {
  if (timeout_ms != 0) screen_lock_.unlock();
  ssize_t n = -1;
  bool readable = true;
  if (timeout_ms < 0) {
    // Nothing to decide by a time: the read itself waits.
    n = read(kInputFd, input_, sizeof input_);
  } else {
    pollfd fd{kInputFd, POLLIN, 0};
    const int r = poll(&fd, 1, timeout_ms);
    readable = r > 0;
    if (r < 0 && errno != EINTR) readable = true;  // the read tells what is wrong
    if (readable) n = read(kInputFd, input_, sizeof input_);
  }
  const int error = errno;
  if (timeout_ms != 0) screen_lock_.lock();
  if (!readable) return;
  if (n > 0) {
    decoder_.feed(std::string_view(input_, static_cast<std::size_t>(n)), monotonic_ms());
  } else if (n == 0 || (error != EINTR && error != EAGAIN)) {
    terminal_gone();
  }
}

void TerminalBackend::take_keyboard_answer() {
  if (!decoder_.take_protocol_answer() || keyboard_pushed_ || given_back_) return;
  keyboard_pushed_ = true;
  signals::set_keyboard_mode(kPushKeyboard, kPopKeyboard);
  // Asked once more: the flags the terminal took tell the decoder whether
  // Alt's release will be reported.
  write_all(kOutputFd, std::string(kPushKeyboard) + std::string(kAskKeyboard));
  ++attribute_requests_;
}

void TerminalBackend::await_answers() {
  const Millis until = monotonic_ms() + kAnswerWaitMs;
  while (decoder_.device_answers() < attribute_requests_) {
    const Millis now = monotonic_ms();
    if (now >= until) return;
    pollfd fd{kInputFd, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(until - now)) <= 0) return;
    const ssize_t n = read(kInputFd, input_, sizeof input_);
    if (n <= 0) return;
    decoder_.feed(std::string_view(input_, static_cast<std::size_t>(n)), monotonic_ms());
    while (decoder_.next(monotonic_ms())) {
    }
  }
}

int TerminalBackend::read_key() {
  for (;;) {
    if (!keys_.empty()) {
      int k = keys_.front();
      keys_.pop_front();
      if (!too_small_) return k;
      beep();
      continue;
    }
    const Millis now = monotonic_ms();
    auto k = decoder_.next(now);
    take_keyboard_answer();
    if (k) {
      // Behind the notice the learner cannot see what a key would do.
      if (too_small_) {
        beep();
        continue;
      }
      return *k;
    }
    int timeout = -1;
    if (auto d = decoder_.deadline()) timeout = *d > now ? static_cast<int>(*d - now) : 0;
    wait_for_input(timeout);
  }
}

bool TerminalBackend::key_waiting() {
  wait_for_input(0);
  while (auto k = decoder_.next(monotonic_ms())) {
    if (too_small_)
      beep();
    else
      keys_.push_back(*k);
  }
  take_keyboard_answer();
  // Bytes still waiting for their timeout become a key in a moment.
  return !keys_.empty() || decoder_.pending();
}

// --- Clock ------------------------------------------------------------------

std::uint32_t TerminalBackend::ticks() {
  return static_cast<std::uint32_t>(shown_ms() * 182u / 10000u);
}

void TerminalBackend::sleep_ms(int milliseconds) {
  // Asleep, but a resize is still drawn at once, by the resize thread.
  screen_lock_.unlock();
  const Millis until = monotonic_ms() + static_cast<Millis>(std::max(0, milliseconds));
  for (Millis now = monotonic_ms(); now < until; now = monotonic_ms())
    poll(nullptr, 0, static_cast<int>(until - now));
  screen_lock_.lock();
}

bool TerminalBackend::wait_for_key(int milliseconds) {
  const Millis until = monotonic_ms() + static_cast<Millis>(std::max(0, milliseconds));
  for (;;) {
    if (key_waiting()) return true;
    // Bytes that are no key (a terminal's answers) wake the wait early.
    const Millis now = monotonic_ms();
    if (now >= until) return false;
    wait_for_input(static_cast<int>(until - now));
  }
}

Date TerminalBackend::today() {
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

TimeOfDay TerminalBackend::now() {
  return date_time().time;
}

DateTime TerminalBackend::date_time() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return {{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900},
          {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)}};
}

// --- Outside programs -------------------------------------------------------

int TerminalBackend::run_program(const std::string& program, const std::vector<std::string>& args) {
  auto hand_over = [this] {
    if (keyboard_pushed_) {
      signals::set_keyboard_mode({}, {});
      write_all(kOutputFd, kPopKeyboard);
    }
    write_all(kOutputFd, leave_);
    tcsetattr(kOutputFd, TCSANOW, &original_);
  };
  auto take_back = [this] {
    tcsetattr(kOutputFd, TCSANOW, &running_);
    // Keys typed for the outside program are not ours.
    tcflush(kInputFd, TCIFLUSH);
    write_all(kOutputFd, enter_);
    if (keyboard_pushed_) {
      write_all(kOutputFd, kPushKeyboard);
      signals::set_keyboard_mode(kPushKeyboard, kPopKeyboard);
    }
    take_size();
    draw_everything();
  };
  return run_outside_program(program, args, hand_over, take_back);
}

}  // namespace

std::unique_ptr<Backend> open_terminal() {
  return TerminalBackend::open();
}

}  // namespace drux::platform
