// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace drux::platform {
namespace {

// Re-encodes a file into a new temporary folder whose lifetime is tied to the HostCopy object.
// Blocks pass from read through encode to this loop, which repeats after short writes and
// interrupts until the whole block is out.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<HostCopy> HostCopy::make(const fs::path& cp852_file, Charset charset) {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open, before fstat can reject it.
  const int in = ::open(cp852_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return std::nullopt;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/drux-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    ::close(in);
    return std::nullopt;
  }
  // Takes ownership as soon as the folder exists, so each later return without a value removes it.
  HostCopy copy(folder, fs::path(folder) / cp852_file.filename());
  const int out =
      ::open(copy.file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = out >= 0;
  // Anything but a regular file would not end, or would not read.
  struct stat st {};
  ok = ok && ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
  std::vector<char> buffer(64 * 1024);
  while (ok) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = write_all(out,
                   encode(charset, std::string_view(buffer.data(), static_cast<std::size_t>(n))));
  }
  // A close can report a write error that write itself did not, so it counts as a failed copy.
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  if (!ok) return std::nullopt;  // the copy and its folder go with it
  return copy;
}

HostCopy::~HostCopy() {
  // The move constructor empties the source's folder_, so a moved-from object deletes nothing.
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

}  // namespace drux::platform
