// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace drux::platform {
namespace {

// More than a block of the statistics file or a product line, so each goes
// out in one write when it is flushed.
constexpr std::size_t kBuffer = 64 * 1024;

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

}  // namespace drux::platform
