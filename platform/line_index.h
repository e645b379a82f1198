// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a text file of any size, read a screenful at a time. Only a
// mark every so many lines (or bytes) is kept, so memory stays small for a
// file of gigabytes, and showing any screenful reads little more than the
// stretch between two marks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drux::platform {

class LineIndex {
 public:
  // Scans `file` once. No value when it is not a regular file or cannot be
  // read to its end. Lines end with LF, a CR before it is dropped; a last
  // line without a line end counts.
  static std::optional<LineIndex> open(const std::filesystem::path& file,
                                       std::uint64_t lines_per_mark = 8192,
                                       std::uint64_t bytes_per_mark = 128 * 1024);

  LineIndex(LineIndex&& other) noexcept;
  LineIndex& operator=(LineIndex&& other) noexcept;
  LineIndex(const LineIndex&) = delete;
  LineIndex& operator=(const LineIndex&) = delete;
  ~LineIndex();

  std::uint64_t line_count() const { return count_; }
  std::size_t marks() const { return marks_.size(); }

  // Up to `count` lines from line `first` (0-based), each cut to `width`
  // bytes. Fewer when the file ends first or can no longer be read.
  std::vector<std::string> lines(std::uint64_t first, int count, std::size_t width) const;

 private:
  struct Mark {
    std::uint64_t line, offset;
  };
  LineIndex() = default;

  int fd_ = -1;
  std::uint64_t count_ = 0;
  std::vector<Mark> marks_;  // ascending; the first is line 0 at offset 0
};

}  // namespace drux::platform
