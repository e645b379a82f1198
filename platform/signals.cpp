// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace drux::platform::signals {
namespace {

// Every signal whose default action ends the process, apart from the
// crashes and the two that a write of our own can raise.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                               SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// Raised by a write to a pipe whose reader left or past the file size
// limit: that write fails, and the failure is reported as such.
constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};

template <typename F>
void each_end_signal(F f) {
  for (int sig : kEndSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

// Written by arm() before any handler can run, then only read.
int g_tty = -1;
termios g_saved{};
char g_bytes[512];
std::size_t g_length = 0;

termios g_running{};
char g_leave[512];
std::size_t g_leave_length = 0;
char g_enter[512];
std::size_t g_enter_length = 0;
bool g_suspend_armed = false;
bool g_exit_net = false;  // restore_now is registered with atexit

std::atomic<bool> g_restored{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The keyboard mode: the bytes are written only while g_keyboard_on is false.
char g_keyboard_push[32];
std::size_t g_keyboard_push_length = 0;
char g_keyboard_pop[32];
std::size_t g_keyboard_pop_length = 0;
std::atomic<bool> g_keyboard_on{false};

// A crash from a stack overflow still needs a stack to run the handler on.
alignas(16) char g_alt_stack[64 * 1024];

void write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void emergency_restore() {
  if (g_tty < 0 || g_restored.exchange(true)) return;
  // The keyboard mode belongs to the screen the restore bytes leave.
  if (g_keyboard_on.load()) write_all(g_tty, g_keyboard_pop, g_keyboard_pop_length);
  write_all(g_tty, g_bytes, g_length);
  ::tcsetattr(g_tty, TCSANOW, &g_saved);
}

void on_end_signal(int sig) {
  const int saved_errno = errno;
  emergency_restore();
  // The default action ends the program as the signal meant; the signal is
  // held until this handler returns.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  errno = saved_errno;
}

// The kernel sends these signals on behalf of the process that wrote;
// from anyone else they end the program as any other signal does.
void on_write_signal(int sig, siginfo_t* info, void*) {
  if (info && info->si_code == SI_USER && info->si_pid == ::getpid()) return;
  on_end_signal(sig);
}

void install(int sig, void (*handler)(int), int flags);

void on_suspend(int sig) {
  const int saved_errno = errno;
  if (g_tty >= 0 && g_suspend_armed && !g_restored.load()) {
    const bool keyboard = g_keyboard_on.load();
    if (keyboard) write_all(g_tty, g_keyboard_pop, g_keyboard_pop_length);
    write_all(g_tty, g_leave, g_leave_length);
    ::tcsetattr(g_tty, TCSANOW, &g_saved);
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::raise(sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);  // the stop happens here
    // Continued.
    install(sig, on_suspend, SA_RESTART);
    ::tcsetattr(g_tty, TCSANOW, &g_running);
    write_all(g_tty, g_enter, g_enter_length);
    if (keyboard) write_all(g_tty, g_keyboard_push, g_keyboard_push_length);
    // The screen is drawn again whole, as after a resize.
    ::kill(::getpid(), SIGWINCH);
  } else {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void arm(int tty_fd, const termios& saved_mode, std::string_view restore_bytes) {
  g_tty = tty_fd;
  g_saved = saved_mode;
  g_length = restore_bytes.size() < sizeof g_bytes ? restore_bytes.size() : sizeof g_bytes - 1;
  std::memcpy(g_bytes, restore_bytes.data(), g_length);
  g_restored = false;

  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  ::sigaltstack(&ss, nullptr);

  each_end_signal([](int sig) { install(sig, on_end_signal, 0); });
  for (int sig : kCrashSignals) install(sig, on_end_signal, SA_ONSTACK);
  for (int sig : kWriteSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = on_write_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
  }

  // An exit() from anywhere, before the orderly giving back, still leaves
  // the terminal as it was found.
  if (!g_exit_net) {
    g_exit_net = true;
    std::atexit(restore_now);
  }
}

void arm_suspend(const termios& running_mode, std::string_view leave_bytes,
                 std::string_view enter_bytes) {
  g_running = running_mode;
  g_leave_length = std::min(leave_bytes.size(), sizeof g_leave);
  std::memcpy(g_leave, leave_bytes.data(), g_leave_length);
  g_enter_length = std::min(enter_bytes.size(), sizeof g_enter);
  std::memcpy(g_enter, enter_bytes.data(), g_enter_length);
  g_suspend_armed = true;
  install(SIGTSTP, on_suspend, SA_RESTART);
}

void set_keyboard_mode(std::string_view push_bytes, std::string_view pop_bytes) {
  g_keyboard_on = false;
  g_keyboard_push_length = std::min(push_bytes.size(), sizeof g_keyboard_push - 1);
  std::memcpy(g_keyboard_push, push_bytes.data(), g_keyboard_push_length);
  g_keyboard_pop_length = std::min(pop_bytes.size(), sizeof g_keyboard_pop - 1);
  std::memcpy(g_keyboard_pop, pop_bytes.data(), g_keyboard_pop_length);
  g_keyboard_on = g_keyboard_pop_length > 0;
}

bool claim_restore() {
  return !g_restored.exchange(true);
}

void restore_now() {
  emergency_restore();
}

void disarm() {
  each_end_signal([](int sig) { install(sig, SIG_DFL, 0); });
  for (int sig : kCrashSignals) install(sig, SIG_DFL, 0);
  // What is left to write is the message on stderr, whose failure must not
  // change the exit status.
  for (int sig : kWriteSignals) install(sig, SIG_IGN, 0);
  if (g_suspend_armed) install(SIGTSTP, SIG_DFL, 0);
  g_suspend_armed = false;
}

Hold::Hold() {
  sigset_t set;
  sigemptyset(&set);
  each_end_signal([&set](int sig) { sigaddset(&set, sig); });
  for (int sig : kWriteSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &set, &old_);
}

Hold::~Hold() {
  ::sigprocmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace drux::platform::signals
