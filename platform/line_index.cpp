// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

namespace drux::platform {
namespace {

// Scans a text file once, counting its lines and noting the byte offset of a line start at
// intervals, then serves a range of lines by reading forward from the nearest mark at or before
// it. The descriptor opened for the scan stays with the object for later reads and is closed when
// the object is destroyed or assigned over. Reads carry their own offset, so they share no file
// position. Count and marks are fixed once the scan ends.
constexpr std::size_t kChunk = 64 * 1024;

// Reads at `offset`; 0 at the end, −1 on an error.
ssize_t read_at(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  ssize_t n;
  // A read may return fewer bytes than asked for, so both callers advance by the count returned,
  // not by the buffer size.
  do n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

std::optional<LineIndex> LineIndex::open(const std::filesystem::path& file,
                                         std::uint64_t lines_per_mark,
                                         std::uint64_t bytes_per_mark) {
  LineIndex index;
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, before fstat can turn it
  // down. The early returns below leave closing the descriptor to the destructor of `index`.
  index.fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (index.fd_ < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(index.fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

  // lines() steps back from the first mark past its line; this entry guarantees that there is one
  // to step back to.
  index.marks_.push_back({0, 0});
  std::vector<char> buffer(kChunk);
  std::uint64_t offset = 0, line = 0;
  bool open_line = false;  // bytes seen since the last line end
  for (;;) {
    const ssize_t n = read_at(index.fd_, buffer.data(), buffer.size(), offset);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    const char* p = buffer.data();
    const char* end = p + n;
    while (p < end) {
      const char* lf =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!lf) {
        // The line goes on in the next chunk, or ends with the file; it is counted at its LF or
        // after the loop.
        open_line = true;
        break;
      }
      open_line = false;
      ++line;
      const std::uint64_t next = offset + static_cast<std::uint64_t>(lf + 1 - buffer.data());
      const Mark& last = index.marks_.back();
      // Marks sit only at line starts, so a single line longer than `bytes_per_mark` gets no mark
      // inside it, just one after its end.
      if (line - last.line >= lines_per_mark || next - last.offset >= bytes_per_mark)
        index.marks_.push_back({line, next});
      p = lf + 1;
    }
    offset += static_cast<std::uint64_t>(n);
  }
  // "a\nb" leaves line at 1 with an open line, so 2 are counted; "a\n" counts 1 and an empty file
  // 0.
  index.count_ = line + (open_line ? 1 : 0);
  // A mark at the very end names no line.
  if (index.marks_.size() > 1 && index.marks_.back().line >= index.count_) index.marks_.pop_back();
  index.marks_.shrink_to_fit();
  return index;
}

LineIndex::LineIndex(LineIndex&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), count_(other.count_), marks_(std::move(other.marks_)) {}

LineIndex& LineIndex::operator=(LineIndex&& other) noexcept {
  // Without this test a self-assignment would close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    count_ = other.count_;
    marks_ = std::move(other.marks_);
  }
  return *this;
}

LineIndex::~LineIndex() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> LineIndex::lines(std::uint64_t first, int count, std::size_t width) const {
  std::vector<std::string> out;
  if (first >= count_ || count <= 0) return out;
  const auto mark =
      std::prev(std::upper_bound(marks_.begin(), marks_.end(), first,
                                 [](std::uint64_t l, const Mark& m) { return l < m.line; }));
  const auto need = static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(count), count_ - first));
  std::uint64_t line = mark->line, offset = mark->offset;
  std::vector<char> buffer(kChunk);
  std::string current;
  bool cut = false;  // the current line is longer than `width`
  // The last line wanted is done once it is cut: the rest of it is not read.
  while (out.size() < need && !(cut && out.size() + 1 == need)) {
    const ssize_t n = read_at(fd_, buffer.data(), buffer.size(), offset);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && out.size() < need && !(cut && out.size() + 1 == need); ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      if (c == '\n') {
        if (line >= first) {
          // With `width` 5, "hello\r\n" collects six bytes and loses the CR here, while
          // "helloX\r\n" is cut when its CR arrives and is trimmed to "hello" at the end.
          if (!cut && !current.empty() && current.back() == '\r') current.pop_back();
          out.push_back(std::move(current));
        }
        current.clear();
        cut = false;
        ++line;
      } else if (line >= first) {
        // One more byte than shown, so that a CR at the cut is told apart
        // from a CR before the line end.
        if (current.size() <= width)
          current += c;
        else
          cut = true;
      }
    }
    offset += static_cast<std::uint64_t>(n);
  }
  // Takes in a line that never reached its LF in the loop: the file's last one without a line end,
  // or the last one wanted, left early once cut.
  if (out.size() < need && line >= first && line < count_ && (!current.empty() || cut))
    out.push_back(std::move(current));
  for (auto& l : out)
    if (l.size() > width) l.resize(width);
  return out;
}

}  // namespace drux::platform
