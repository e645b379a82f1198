// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/outside_program.h"

namespace drux::platform {
namespace {

// A pseudo-terminal whose slave side the child puts in raw mode, as the
// program does; the parent reads what the child wrote to it and looks at
// the mode it left behind.
struct Pty {
  int master = -1, slave = -1;
  Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  std::string drain() const {
    std::string out;
    char buf[256];
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 20) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
};

// Runs `body` in a child that has armed the handlers on the pty in raw
// mode; answers the child's wait status.
template <class Body>
int in_armed_child(Pty& pty, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    termios cooked{};
    tcgetattr(pty.slave, &cooked);
    termios raw = cooked;
    cfmakeraw(&raw);
    tcsetattr(pty.slave, TCSANOW, &raw);
    signals::arm(pty.slave, cooked, "<given back>");
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

bool cooked_with_echo(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

TEST(Signals, EachSignalGivesTheTerminalBackAndEndsTheProgramAsItWould) {
  for (int sig :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
        SIGXCPU, SIGVTALRM, SIGPROF, SIGTRAP, SIGPIPE, SIGXFSZ, SIGRTMIN, SIGRTMAX}) {
    Pty pty;
    ASSERT_GE(pty.master, 0);
    int status = in_armed_child(pty, [sig] { raise(sig); });
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig);
    EXPECT_EQ(WTERMSIG(status), sig) << strsignal(sig);
    EXPECT_EQ(pty.drain(), "<given back>") << strsignal(sig);
    EXPECT_TRUE(cooked_with_echo(pty.slave)) << strsignal(sig);
  }
}

TEST(Signals, AGenuineCrashGivesTheTerminalBack) {
  Pty pty;
  int status = in_armed_child(pty, [] {
    // A page the program may not touch: a real fault, which the sanitizers
    // do not catch first as a null store.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(pty.drain(), "<given back>");
  EXPECT_TRUE(cooked_with_echo(pty.slave));
}

// The kernel's SIGPIPE and SIGXFSZ for a write of our own: the write fails
// and the program goes on to say so.
TEST(Signals, AWriteThatWouldRaiseSigpipeOrSigxfszJustFails) {
  Pty pty;
  int status = in_armed_child(pty, [] {
    int p[2];
    if (pipe(p) != 0) _exit(2);
    close(p[0]);
    if (write(p[1], "x", 1) != -1 || errno != EPIPE) _exit(3);
    char name[] = "/tmp/drux-fsize-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    rlimit small{10, 10};
    setrlimit(RLIMIT_FSIZE, &small);
    if (write(fd, "0123456789", 10) != 10) _exit(4);
    if (write(fd, "x", 1) != -1 || errno != EFBIG) _exit(5);
  });
  ASSERT_TRUE(WIFEXITED(status)) << strsignal(WTERMSIG(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(pty.drain(), "");
}

TEST(Signals, TheTerminalIsGivenBackOnlyOnce) {
  Pty pty;
  int status = in_armed_child(pty, [] {
    if (!signals::claim_restore()) _exit(3);
    if (signals::claim_restore()) _exit(4);
    raise(SIGTERM);  // the orderly end had it already: no second giving back
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(pty.drain(), "");

  Pty again;
  in_armed_child(again, [] {
    signals::restore_now();
    signals::restore_now();
  });
  EXPECT_EQ(again.drain(), "<given back>");
}

TEST(OutsideProgram, StatusComesBackAndAMissingProgramLeavesTheScreenAlone) {
  int handed = 0, taken = 0;
  auto over = [&] { ++handed; };
  auto back = [&] { ++taken; };
  EXPECT_EQ(run_outside_program("true", {}, over, back), 0);
  EXPECT_EQ(run_outside_program("sh", {"-c", "exit 3"}, over, back), 3);
  EXPECT_EQ(handed, 2);
  EXPECT_EQ(taken, 2);
  // Arguments go through as they are, no shell parsing them.
  EXPECT_EQ(run_outside_program("test", {"a b;c", "=", "a b;c"}, over, back), 0);
  EXPECT_EQ(run_outside_program("sh", {"-c", "kill -TERM $$"}, over, back), 128 + SIGTERM);

  handed = taken = 0;
  EXPECT_EQ(run_outside_program("drux-no-such-program", {}, over, back), -1);
  EXPECT_EQ(run_outside_program("/nonexistent/viewer", {}, over, back), -1);
  EXPECT_EQ(run_outside_program("/etc", {}, over, back), -1);
  EXPECT_EQ(handed, 0);
  EXPECT_EQ(taken, 0);
}

}  // namespace
}  // namespace drux::platform
