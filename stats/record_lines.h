// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a record file from its start, read a block at a time, for
// the progress page's whole-file reading and for the class's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drux::stats {

class ForwardLines {
 public:
  // A line longer than `longest` is no row of ours: it comes back as one
  // line marked too long, and its bytes are not held.
  ForwardLines(int fd, std::size_t longest) : fd_(fd), longest_(longest) {}

  // The next line without its LF (a CR before it stays); false at the end.
  bool next(std::string_view& line, bool& too_long);

 private:
  int fd_;
  std::size_t longest_;
  std::string buffer_;
  std::size_t used_ = 0;
  bool skipping_ = false;
  bool at_end_ = false;
};

}  // namespace drux::stats
