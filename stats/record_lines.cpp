// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/record_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace drux::stats {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

// The line handed out points into buffer_, so it is valid only until the next call, which may
// erase or regrow the buffer.
bool ForwardLines::next(std::string_view& line, bool& too_long) {
  too_long = false;
  for (;;) {
    const char* base = buffer_.data() + used_;
    const std::size_t left = buffer_.size() - used_;
    if (const void* nl = std::memchr(base, '\n', left)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      line = {base, length};
      used_ += length + 1;
      too_long = skipping_;
      skipping_ = false;
      return true;
    }
    if (at_end_) {
      // A last line without LF is still handed out, once; the call after it finds nothing left.
      if (left == 0 && !skipping_) return false;
      line = {base, left};
      used_ = buffer_.size();
      too_long = skipping_;
      skipping_ = false;
      return true;
    }
    buffer_.erase(0, used_);
    used_ = 0;
    // An unfinished line past the limit is dropped here; skipping_ stays set until its LF or the
    // end, where only its tail comes back, marked.
    if (buffer_.size() > longest_) {
      skipping_ = true;
      buffer_.clear();
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kBlock);
    ssize_t n;
    do n = ::read(fd_, buffer_.data() + had, kBlock);
    while (n < 0 && errno == EINTR);
    // A failed read adds no bytes and ends the reading as end of file does.
    buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n <= 0) at_end_ = true;
  }
}

}  // namespace drux::stats
