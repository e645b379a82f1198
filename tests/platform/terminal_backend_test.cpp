// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend in a real pseudo-terminal: the program side runs in
// a child with the pty as its terminal; the test plays the terminal, reading
// what the child draws and typing bytes at it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/terminal.h"

namespace drux::platform {
namespace {

using namespace std::chrono_literals;

// What the child reports through a pipe: one int at a time.
void report(int fd, int value) {
  [[maybe_unused]] auto n = write(fd, &value, sizeof value);
}

class PtyProgram {
 public:
  using Body = std::function<void(Backend&, int report_fd, int go_fd)>;
  using After = std::function<void(int report_fd)>;

  PtyProgram(const char* term, const char* locale, Body body, After after = {}) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      setenv("TERM", term, 1);
      setenv("LC_ALL", locale, 1);
      auto backend = open_terminal();
      if (!backend) _exit(90);
      body(*backend, from_child[1], to_child[0]);
      backend.reset();
      if (after) after(from_child[1]);
      _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    go_ = to_child[1];
    reports_ = from_child[0];
  }

  ~PtyProgram() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      wait_status();
    }
    for (int fd : {master_, go_, reports_})
      if (fd >= 0) close(fd);
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Everything the child has drawn since the last call, once it has been
  // quiet for a moment.
  std::string drawn(std::chrono::milliseconds quiet = 50ms) {
    std::string out;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

  void type(std::string_view bytes) {
    [[maybe_unused]] auto n = write(master_, bytes.data(), bytes.size());
  }

  // The next value the child reports, or −1 after `timeout`.
  int next_report(std::chrono::milliseconds timeout = 3000ms) {
    pollfd p{reports_, POLLIN, 0};
    // The child blocks when the pty fills up; keep reading what it draws.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (poll(&p, 1, 10) > 0) {
        int v = -1;
        return read(reports_, &v, sizeof v) == sizeof v ? v : -1;
      }
      pending_ += drawn(0ms);
    }
    return -1;
  }

  void go() { report(go_, 1); }

  int wait_status() {
    int status = 0;
    // Drain the pty while waiting, so the child's last writes cannot block.
    for (int i = 0; i < 300; ++i) {
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        waited_ = true;
        return status;
      }
      pending_ += drawn(10ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    waited_ = true;
    return status;
  }

  // What was drawn while the test waited for reports.
  std::string take_pending() { return std::exchange(pending_, {}); }

 private:
  pid_t pid_ = -1;
  int master_ = -1, go_ = -1, reports_ = -1;
  bool waited_ = false;
  std::string pending_;
};

void wait_for_go(int go_fd) {
  int v;
  [[maybe_unused]] auto n = read(go_fd, &v, sizeof v);
}

Screen blank_screen() {
  Screen s;
  s.fill(Cell{' ', 0x07});
  return s;
}

TEST(TerminalBackend, OnlyChangedCellsAreSent) {
  PtyProgram p("xterm-256color", "C.UTF-8", [](Backend& b, int rep, int go) {
    Screen s = blank_screen();
    for (int i = 0; i < 80 * 25; ++i) s[static_cast<std::size_t>(i)] = Cell{'x', 0x1B};
    b.present(s, 1, 22, true);
    report(rep, 1);
    wait_for_go(go);
    s[21 * 80 + 4] = Cell{'f', 0x0F};  // one typed character …
    b.present(s, 6, 22, true);         // … and the cursor after it
    report(rep, 2);
    wait_for_go(go);
    b.present(s, 6, 22, true);
    report(rep, 3);
    wait_for_go(go);
  });
  ASSERT_TRUE(p.started());
  ASSERT_EQ(p.next_report(), 1);
  const std::string first = p.take_pending() + p.drawn();
  p.go();
  ASSERT_EQ(p.next_report(), 2);
  const std::string one = p.take_pending() + p.drawn();
  p.go();
  ASSERT_EQ(p.next_report(), 3);
  const std::string none = p.take_pending() + p.drawn();
  p.go();
  EXPECT_GT(first.size(), 2000u);
  EXPECT_LE(one.size(), 35u) << one;
  EXPECT_NE(one.find('f'), std::string::npos);
  EXPECT_LE(none.size(), 8u) << none;
  int status = p.wait_status();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(TerminalBackend, EveryCodeIsAGlyphAndNoControlByteReachesTheTerminal) {
  for (const char* locale : {"C.UTF-8"}) {
    PtyProgram p("xterm-256color", locale, [](Backend& b, int rep, int go) {
      Screen s = blank_screen();
      for (int i = 0; i < 256; ++i)
        s[static_cast<std::size_t>(i)] = Cell{static_cast<std::uint8_t>(i), 0x07};
      b.present(s, 1, 1, false);
      report(rep, 1);
      wait_for_go(go);
    });
    ASSERT_TRUE(p.started());
    ASSERT_EQ(p.next_report(), 1) << locale;
    const std::string out = p.take_pending() + p.drawn();
    p.go();
    p.wait_status();
    // Control bytes only as the start of escape sequences or for moving the
    // cursor; never BEL, SO/SI or anything a cell held.
    for (unsigned char c : out)
      if (c < 0x20) {
        EXPECT_TRUE(c == 0x1B || c == '\r' || c == '\n' || c == '\b') << int(c) << locale;
      }
    if (std::string(locale) == "C") {
      for (unsigned char c : out) EXPECT_LT(c, 0x80) << locale;
      EXPECT_NE(out.find("+=+"), std::string::npos);  // ╔ ═ ╗ as 201 205 187 show: +=+ appears
    } else {
      for (const char* glyph : {"☺", "←", "⌂", "╔", "č", "█"})
        EXPECT_NE(out.find(glyph), std::string::npos) << glyph;
    }
  }
}

// The program side of the key tests: every key is reported, q ends.
void report_keys_until_q(Backend& b, int rep, int) {
  for (;;) {
    int k = b.read_key();
    report(rep, k);
    if (k == 'q') return;
  }
}

TEST(TerminalBackend, KeysArriveAsKeyCodesInRawMode) {
  PtyProgram p("xterm-256color", "C.UTF-8", report_keys_until_q);
  ASSERT_TRUE(p.started());
  p.drawn();
  struct Typed {
    std::string bytes;
    std::vector<int> keys;
  } typed[] = {
      {"\x1b[A", {keys::kUp}},
      {"\x1bOP", {keys::kF1}},
      {"\x1b[1~\x1b[4~", {keys::kHome, keys::kEnd}},
      {"\x1b[24~", {keys::kF12}},
      {"\xc5\xa1\xc4\x8c", {231, 172}},
      {"\x03\x13\x1a\x1c\x11", {3, 19, 26, 28, 17}},  // Ctrl+C S Z \ Q are keys
      {"\r\x7f\t\x19", {keys::kEnter, keys::kBackspace, keys::kTab, keys::kCtrlY}},
      {"\x1b"
       "a",
       {keys::extended(30)}},
      {"\x1b[99~", {kRefusedKey}},
  };
  for (const auto& t : typed) {
    p.type(t.bytes);
    for (int k : t.keys) EXPECT_EQ(p.next_report(), k) << t.bytes;
  }
  // A lone ESC comes after the timeout, not much later.
  auto start = std::chrono::steady_clock::now();
  p.type("\x1b");
  EXPECT_EQ(p.next_report(), keys::kEsc);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(KeyDecoder::kEscapeTimeout - 5));
  EXPECT_LT(took, 500ms);
  p.type("q");
  EXPECT_EQ(p.next_report(), 'q');
  EXPECT_EQ(WEXITSTATUS(p.wait_status()), 0);
}

// Waits until the child has drawn `what`; gives all it drew meanwhile.
std::string drawn_until(PtyProgram& p, std::string_view what) {
  std::string out;
  for (int i = 0; i < 100 && out.find(what) == std::string::npos; ++i) out += p.drawn(20ms);
  return out;
}

TEST(TerminalBackend, TheKeyboardProtocolIsSwitchedOnOnlyWhenTheTerminalAnswers) {
  const std::string alt_keypad_65 =
      "\x1b[57443;3u\x1b[57405;3u\x1b[57405;3:3u\x1b[57404;3u\x1b[57404;3:3u\x1b[57443;1:3u";
  // A terminal that speaks it: switched on, Alt and the keypad compose when
  // Alt is let go, and a signal switches it off before the screen is left.
  {
    PtyProgram p("xterm-256color", "C.UTF-8", [](Backend& b, int rep, int) {
      for (;;) {
        int k = b.read_key();
        report(rep, k);
        if (k == 'A') raise(SIGTERM);
      }
    });
    ASSERT_TRUE(p.started());
    EXPECT_NE(drawn_until(p, "\x1b[?u\x1b[c").find("\x1b[?u\x1b[c"), std::string::npos);
    p.type("\x1b[?0u\x1b[?62;22c");
    const std::string pushed = drawn_until(p, "\x1b[>31u");
    EXPECT_NE(pushed.find("\x1b[>31u\x1b[?u\x1b[c"), std::string::npos) << pushed;
    p.type("\x1b[?31u\x1b[?62;22c");
    p.type("\x1b[49;3u");
    EXPECT_EQ(p.next_report(), keys::extended(120));  // the top row keeps its Alt code
    p.type(alt_keypad_65);
    EXPECT_EQ(p.next_report(), 'A');
    const int status = p.wait_status();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    const std::string out = p.take_pending() + p.drawn();
    const auto pop = out.rfind("\x1b[<u");
    ASSERT_NE(pop, std::string::npos) << out;
    EXPECT_LT(pop, out.rfind("\x1b[?1049l"));
  }
  // A terminal that answers only the device attributes: nothing is switched
  // on or off, and Alt with digits composes by time.
  {
    PtyProgram p("xterm-256color", "C.UTF-8", report_keys_until_q);
    ASSERT_TRUE(p.started());
    drawn_until(p, "\x1b[c");
    p.type("\x1b[?62;22c");
    auto start = std::chrono::steady_clock::now();
    p.type(
        "\x1b"
        "6\x1b"
        "5");
    EXPECT_EQ(p.next_report(), 'A');
    auto took = std::chrono::steady_clock::now() - start;
    // One second of waiting, give or take the clock's grain and a busy machine.
    EXPECT_GE(took, std::chrono::milliseconds(995));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    p.type(
        "\x1b"
        "0\x1b"
        "9\x1b"
        "8q");
    EXPECT_EQ(p.next_report(), 'b');
    EXPECT_EQ(p.next_report(), 'q');
    EXPECT_EQ(WEXITSTATUS(p.wait_status()), 0);
    const std::string out = p.take_pending() + p.drawn();
    EXPECT_EQ(out.find("\x1b[>"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b[<u"), std::string::npos) << out;
  }
}

TEST(TerminalBackend, KeyWaitingNeverBlocks) {
  PtyProgram p("xterm-256color", "C.UTF-8", [](Backend& b, int rep, int go) {
    auto t0 = std::chrono::steady_clock::now();
    bool waiting = b.key_waiting();
    auto took = std::chrono::steady_clock::now() - t0;
    report(rep, waiting ? 1 : 0);
    report(rep,
           static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    report(rep, 100);
    wait_for_go(go);
    while (!b.key_waiting()) b.sleep_ms(5);
    report(rep, b.read_key());
    report(rep, b.key_waiting() ? 1 : 0);
  });
  ASSERT_TRUE(p.started());
  EXPECT_EQ(p.next_report(), 0);
  EXPECT_LT(p.next_report(), 20);
  EXPECT_EQ(p.next_report(), 100);
  p.type("x");
  p.go();
  EXPECT_EQ(p.next_report(), 'x');
  EXPECT_EQ(p.next_report(), 0);
  p.wait_status();
}

TEST(TerminalBackend, WaitForKeyLeavesTheKeyToBeRead) {
  PtyProgram p("xterm-256color", "C.UTF-8", [](Backend& b, int rep, int go) {
    report(rep, b.wait_for_key(30) ? 1 : 0);  // nothing typed: the time runs out
    report(rep, 100);
    wait_for_go(go);
    // Typed before the wait, and once more while it waits.
    report(rep, b.wait_for_key(60000) ? 1 : 0);
    report(rep, b.read_key());
    report(rep, b.wait_for_key(60000) ? 1 : 0);
    report(rep, b.read_key());
  });
  ASSERT_TRUE(p.started());
  EXPECT_EQ(p.next_report(), 0);
  EXPECT_EQ(p.next_report(), 100);
  p.type("x");
  p.go();
  EXPECT_EQ(p.next_report(), 1);
  EXPECT_EQ(p.next_report(), 'x');
  p.type("y");
  EXPECT_EQ(p.next_report(), 1);
  EXPECT_EQ(p.next_report(), 'y');
  p.wait_status();
}

TEST(TerminalBackend, ColoursFollowTheTerminalType) {
  for (auto [term, mono] :
       {std::pair{"xterm-256color", false}, {"xterm", false}, {"linux", false}, {"vt100", true}}) {
    PtyProgram p(term, "C.UTF-8", [](Backend& b, int rep, int) {
      report(rep, b.monochrome() ? 1 : 0);
      Screen s = blank_screen();
      for (int a = 0; a < 256; ++a)
        s[static_cast<std::size_t>(a)] = Cell{'#', static_cast<std::uint8_t>(a)};
      b.present(s, 1, 1, true);  // every attribute, on every kind of terminal
      report(rep, 2);
    });
    ASSERT_TRUE(p.started()) << term;
    EXPECT_EQ(p.next_report(), mono ? 1 : 0) << term;
    EXPECT_EQ(p.next_report(), 2) << term;
    int status = p.wait_status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << term << " " << status;
  }
}

TEST(TerminalBackend, EndingGivesTheTerminalBackBeforeTheMessage) {
  PtyProgram p("xterm-256color", "C.UTF-8", [](Backend& b, int rep, int) {
    report(rep, 1);
    b.terminate(1, " Ne morem odpreti datoteke A:\\DRUXSTA.TXT !");
  });
  ASSERT_TRUE(p.started());
  ASSERT_EQ(p.next_report(), 1);
  int status = p.wait_status();
  const std::string out = p.take_pending() + p.drawn();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const auto main_screen = out.rfind("\x1b[?1049l");
  const auto message = out.find("Ne morem odpreti datoteke A:\\DRUXSTA.TXT !");
  ASSERT_NE(main_screen, std::string::npos) << out;
  ASSERT_NE(message, std::string::npos) << out;
  EXPECT_LT(main_screen, message);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << "cursor not shown again";
}

// Bits of the terminal mode as one number: 1 canonical, 2 echo, 4 signal
// keys, 8 flow control, 16 CR to NL.
int mode_bits(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return ((t.c_lflag & ICANON) ? 1 : 0) | ((t.c_lflag & ECHO) ? 2 : 0) |
         ((t.c_lflag & ISIG) ? 4 : 0) | ((t.c_iflag & IXON) ? 8 : 0) |
         ((t.c_iflag & ICRNL) ? 16 : 0);
}

TEST(TerminalBackend, RawWhileRunningAndCookedAgainAfterTheEnd) {
  PtyProgram p(
      "xterm-256color", "C.UTF-8",
      [](Backend& b, int rep, int) {
        report(rep, mode_bits(0));
        b.present(blank_screen(), 1, 1, false);  // the cursor hidden at the end …
      },
      [](int rep) { report(rep, mode_bits(0)); });
  ASSERT_TRUE(p.started());
  EXPECT_EQ(p.next_report(), 0);
  EXPECT_EQ(p.next_report(), 1 | 2 | 4 | 8 | 16);
  const std::string out = p.take_pending() + p.drawn();
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << "… is shown again";
  EXPECT_NE(out.rfind("\x1b[?1049l"), std::string::npos) << "main screen not restored";
  EXPECT_EQ(WEXITSTATUS(p.wait_status()), 0);
}

}  // namespace
}  // namespace drux::platform
