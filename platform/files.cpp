// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace drux::platform {
namespace {

// More than a block of the statistics file or a product line, so each goes
// out in one write when it is flushed.
constexpr std::size_t kBuffer = 64 * 1024;

// Another program of the class appends a line in well under a millisecond;
// one that holds the lock for longer than this is stuck or hostile, and
// waiting on it would freeze the learner's screen.
constexpr int kLockWaitMs = 3000;
constexpr int kLockRetryMs = 5;

bool lock_exclusively(int fd) {
  for (int waited = 0;; waited += kLockRetryMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    // A file system without locks (some network shares) is written
    // unlocked rather than not at all.
    if (errno != EWOULDBLOCK && errno != EINTR) return true;
    if (waited >= kLockWaitMs) return false;
    const timespec pause{0, kLockRetryMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}

bool write_whole(int fd, std::string_view bytes, WriteCall write_call) {
  ssize_t n;
  do n = write_call(fd, bytes.data(), bytes.size());
  while (n < 0 && errno == EINTR);
  return n >= 0 && static_cast<std::size_t>(n) == bytes.size();
}

}  // namespace

int open_regular_descriptor(const std::filesystem::path& file, int access_flags) {
  int fd;
  do fd = ::open(file.c_str(), access_flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!regular || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    if (!regular) errno = EINVAL;
    return -1;
  }
  return fd;
}

std::FILE* open_regular_file(const std::filesystem::path& file, const char* mode) {
  int flags = 0;
  switch (mode[0]) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: return nullptr;
  }
  const int fd = open_regular_descriptor(file, flags);
  if (fd < 0) return nullptr;
  // Emptied only now: truncating at open would also reach a device.
  if (mode[0] == 'w' && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* stream = ::fdopen(fd, mode);
  if (!stream) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(stream, nullptr, _IOFBF, kBuffer);
  return stream;
}

std::int64_t end_of(std::FILE* file) {
  if (!file || std::fflush(file) != 0) return -1;
  return ::lseek(::fileno(file), 0, SEEK_END);
}

bool flush_or_undo(std::FILE* file, std::int64_t start) {
  if (!file) return false;
  if (std::fflush(file) == 0 && !std::ferror(file)) return true;
  const int error = errno;
  // What the stream could not write would go out at close, past the cut.
  __fpurge(file);
  if (start >= 0 && ::ftruncate(::fileno(file), start) == 0)
    ::lseek(::fileno(file), start, SEEK_SET);
  std::clearerr(file);  // the piece is undone; the next one may fit
  errno = error;
  return false;
}

bool close_file(std::FILE* file) {
  return file && std::fclose(file) == 0;
}

int open_own_file(const std::filesystem::path& file, int access_flags,
                  std::span<const std::filesystem::path> strangers) {
  const int fd = open_regular_descriptor(file, access_flags | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st {};
  // Some network file systems tell no count of names (0): only a second
  // name refuses.
  bool refused = ::fstat(fd, &st) != 0 || st.st_nlink > 1;
  for (const auto& other : strangers) {
    struct stat so {};
    if (!refused && !other.empty() && ::stat(other.c_str(), &so) == 0)
      refused = so.st_dev == st.st_dev && so.st_ino == st.st_ino;
  }
  if (refused) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

bool append_lines(int fd, std::string_view header, std::span<const std::string> lines,
                  WriteCall write_call) {
  if (!write_call) write_call = ::write;
  if (!lock_exclusively(fd)) return false;
  bool ok = true;
  std::string piece;
  for (const auto& line : lines) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      ok = false;
      break;
    }
    piece.clear();
    char last = '\n';
    if (st.st_size == 0)
      piece = header;
    else if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
      // An editor saved it without its last line end, or with half of it.
      piece = last == '\r' ? "\n" : "\r\n";
    piece += line;
    if (!write_whole(fd, piece, write_call)) {
      // What landed of it goes again: the next line starts where this began.
      const int error = errno;
      while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
      }
      errno = error;
      ok = false;
      break;
    }
  }
  ::flock(fd, LOCK_UN);
  return ok;
}

}  // namespace drux::platform
