// SPDX-License-Identifier: GPL-3.0-or-later
// A host program cannot read code page 852: what it is to show gets a copy
// in the character set of the locale, in a folder of its own that goes
// away with the copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/charset.h"

namespace drux::platform {

class HostCopy {
 public:
  // Copies `cp852_file` under its own file name into a new folder below
  // $TMPDIR (or /tmp), encoded in `charset` with LF line ends. No value
  // when it is not a regular file, cannot be read, or the copy cannot be
  // written whole.
  static std::optional<HostCopy> make(const std::filesystem::path& cp852_file, Charset charset);

  HostCopy(HostCopy&& other) noexcept
      : folder_(std::move(other.folder_)), file_(std::move(other.file_)) {
    other.folder_.clear();
  }
  HostCopy& operator=(HostCopy&&) = delete;
  HostCopy(const HostCopy&) = delete;
  HostCopy& operator=(const HostCopy&) = delete;
  ~HostCopy();

  const std::filesystem::path& path() const { return file_; }

 private:
  HostCopy(std::filesystem::path folder, std::filesystem::path file)
      : folder_(std::move(folder)), file_(std::move(file)) {}
  std::filesystem::path folder_, file_;
};

}  // namespace drux::platform
