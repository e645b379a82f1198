// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/signals.h"
#include "support/harness.h"

namespace drux::platform {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nothing but a regular file opens, and none of them waits: a FIFO without
// a writer (or reader) would block a plain open for ever.
TEST(OpenRegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  const fs::path dir = test::temp_folder("open-regular");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Reached through a link, so the check has to judge the device at the far end; reading /dev/zero
  // would never come to an end.
  fs::create_symlink("/dev/zero", dir / "zero");
  for (const char* name : {"folder", "fifo", "zero"})
    for (const char* mode : {"rb", "wb", "ab"}) {
      SCOPED_TRACE(std::string(name) + " " + mode);
      EXPECT_EQ(open_regular_file(dir / name, mode), nullptr);
    }
  fs::remove_all(dir);
}

TEST(OpenRegularFile, OpensLikeFopenAndClosesOnExec) {
  const fs::path dir = test::temp_folder("open-modes");
  std::ofstream(dir / "f") << "old";
  // Mode ab keeps the old text and adds to it, giving old+, while wb empties the file first,
  // giving + alone.
  const struct {
    const char* mode;
    const char* after;
  } cases[] = {{"ab", "old+"}, {"wb", "+"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::ofstream(dir / "f", std::ios::trunc) << "old";
    std::FILE* f = open_regular_file(dir / "f", c.mode);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(fcntl(fileno(f), F_GETFL) & O_NONBLOCK);
    std::fputs("+", f);
    EXPECT_TRUE(close_file(f));
    EXPECT_EQ(read_all(dir / "f"), c.after);
  }
  std::FILE* r = open_regular_file(dir / "f", "rb");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::fgetc(r), '+');
  close_file(r);
  fs::remove_all(dir);
}

// A piece that does not fit under the file size limit is taken out again
// whole; what was there before, and a piece that fits, stay.
TEST(FlushOrUndo, AFailedPieceLeavesTheFileAsItWas) {
  const fs::path dir = test::temp_folder("flush-undo");
  const fs::path file = dir / "f";
  std::ofstream(file) << std::string(60, 'a');
  // The size limit and the signal setup belong to a whole process, so a child takes them on and
  // the test runner keeps its own.
  const pid_t pid = fork();
  if (pid == 0) {
    signals::arm(-1, termios{}, "");  // SIGXFSZ of a write of ours
    // Bytes, soft and hard limit alike: 60 + 80 = 140 goes over 100, while 60 + 30 = 90 stays
    // under.
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::FILE* f = open_regular_file(file, "ab");
    // Taken before anything is buffered, as this is the length the undo goes back to.
    auto start = end_of(f);
    std::fputs(std::string(80, 'b').c_str(), f);
    // _exit leaves out the exit handlers and buffered output copied from the parent; the codes 2,
    // 3 and 4 tell which step went wrong.
    if (flush_or_undo(f, start)) _exit(2);
    start = end_of(f);
    std::fputs(std::string(30, 'c').c_str(), f);
    if (!flush_or_undo(f, start)) _exit(3);
    _exit(close_file(f) ? 0 : 4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_all(file), std::string(60, 'a') + std::string(30, 'c'));
  fs::remove_all(dir);
}

// The learner's record files: a name that leads anywhere but to a file of
// their own is refused, and nothing is written through it.
TEST(OpenOwnFile, RefusesLinksSecondNamesAndStrangersFiles) {
  const fs::path dir = test::temp_folder("open-own");
  const fs::path outside = dir / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "target") << "keep";
  struct Case {
    const char* what;
    void (*make)(const fs::path& file, const fs::path& outside);
    bool opens;
    bool stranger_is_link;  // the stranger named is a link to the file
  };
  const Case cases[] = {
      {"a link to a file elsewhere",
       [](const fs::path& f, const fs::path& o) { fs::create_symlink(o / "target", f); }, false,
       false},
      {"a link that leads nowhere",
       [](const fs::path& f, const fs::path& o) { fs::create_symlink(o / "missing", f); }, false,
       false},
      {"a second name of a file",
       [](const fs::path& f, const fs::path& o) { fs::create_hard_link(o / "target", f); }, false,
       false},
      {"the file a stranger's name leads to",
       [](const fs::path& f, const fs::path&) { std::ofstream(f) << "own"; }, false, true},
      {"a file of its own", [](const fs::path& f, const fs::path&) { std::ofstream(f) << "own"; },
       true, false},
      {"a new file", [](const fs::path&, const fs::path&) {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "REC.CSV";
    // Removes the name alone: a link or second name goes, and outside/target stays for the next
    // round.
    fs::remove(file);
    fs::remove(dir / "stranger");
    c.make(file, outside);
    // On the list in each round, even where the open succeeds: a stranger that is another file
    // must not cause a refusal.
    std::vector<fs::path> strangers = {outside / "target"};
    if (c.stranger_is_link) {
      // The link points from the stranger to the file, so comparing paths would not do; the
      // refusal depends on both names leading to one file.
      fs::create_symlink(file, dir / "stranger");
      strangers.push_back(dir / "stranger");
    }
    const int fd = open_own_file(file, O_RDWR | O_APPEND | O_CREAT, strangers);
    EXPECT_EQ(fd >= 0, c.opens);
    if (fd >= 0) {
      EXPECT_EQ(::write(fd, "+", 1), 1);
      ::close(fd);
    }
    EXPECT_EQ(read_all(outside / "target"), "keep");
    // O_CREAT through a dangling link could create its target, so the refusal must come without
    // that side effect.
    EXPECT_FALSE(fs::exists(outside / "missing"));
  }
  fs::remove_all(dir);
}

// Stand-ins for write(2) that need no full disk: any piece holding TORN
// lands only in part, one holding FULL not at all.
ssize_t short_writes(int fd, const void* bytes, std::size_t size) {
  // Half of the piece, rounded down: TORN with its line end is 6 bytes, of which 3 land if it is
  // sent alone. A short count is no error to write(2), so errno stays untouched and the caller has
  // to compare sizes.
  if (::memmem(bytes, size, "TORN", 4)) return ::write(fd, bytes, size / 2);
  if (::memmem(bytes, size, "FULL", 4)) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, bytes, size);
}

TEST(AppendLines, StartsOnALineOfItsOwnAndCutsBackWhatFallsShort) {
  const fs::path dir = test::temp_folder("append-lines");
  const fs::path file = dir / "f";
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::string> lines;
    bool ok;
    std::string after;
  };
  const Case cases[] = {
      {"the header only into an empty file", "", {"1\r\n", "2\r\n"}, true, "h\r\n1\r\n2\r\n"},
      {"after a last line without its end", "h\r\n1", {"2\r\n"}, true, "h\r\n1\r\n2\r\n"},
      {"after a last line with half of it", "h\r\n1\r", {"2\r\n"}, true, "h\r\n1\r\n2\r\n"},
      {"a torn line is taken out and the rest not tried",
       "h\r\n1\r\n",
       {"2\r\n", "TORN\r\n", "3\r\n"},
       false,
       "h\r\n1\r\n2\r\n"},
      {"a torn first line leaves no header", "", {"TORN\r\n"}, false, ""},
      {"a line that does not fit takes its line end with it",
       "h\r\n1",
       {"FULL\r\n"},
       false,
       "h\r\n1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
    int fd = ::open(file.c_str(), O_RDWR | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(append_lines(fd, "h\r\n", c.lines, short_writes), c.ok);
    ::close(fd);
    EXPECT_EQ(read_all(file), c.after);
    // The next line starts clean.
    fd = ::open(file.c_str(), O_RDWR | O_APPEND);
    const std::string next[] = {"9\r\n"};
    EXPECT_TRUE(append_lines(fd, "h\r\n", next));
    ::close(fd);
    // An empty file gets the header first, a finished line is left alone, and an open one gets its
    // line end: h\r\n1 becomes h\r\n1\r\n before the 9.
    const std::string clean = c.after.empty()           ? "h\r\n"
                              : c.after.ends_with('\n') ? c.after
                                                        : c.after + "\r\n";
    EXPECT_EQ(read_all(file), clean + "9\r\n");
  }
  fs::remove_all(dir);
}

// A program that holds the lock and does not let go (stuck, or a learner's
// own) costs a few seconds and a refused line, not a frozen screen.
TEST(AppendLines, GivesUpOnALockHeldForGood) {
  const fs::path dir = test::temp_folder("append-lock");
  const fs::path file = dir / "f";
  std::ofstream(file) << "h\r\n";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    // A flock belongs to the open file, so the child opens its own; the parent's separate open
    // then meets the lock as another program's would.
    const int fd = ::open(file.c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    if (::write(ready[1], "x", 1) != 1) _exit(1);
    ::pause();
    _exit(0);
  }
  char x;
  // Waits for the byte sent after the child took the lock; without it the append could win the
  // race and succeed.
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  const int fd = ::open(file.c_str(), O_RDWR | O_APPEND);
  const std::string lines[] = {"1\r\n"};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(append_lines(fd, "h\r\n", lines));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ::close(fd);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(read_all(file), "h\r\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace drux::platform
