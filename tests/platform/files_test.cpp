// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
  const pid_t pid = fork();
  if (pid == 0) {
    signals::arm(-1, termios{}, "");  // SIGXFSZ of a write of ours
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::FILE* f = open_regular_file(file, "ab");
    auto start = end_of(f);
    std::fputs(std::string(80, 'b').c_str(), f);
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

}  // namespace
}  // namespace drux::platform
