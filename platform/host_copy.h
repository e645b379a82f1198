// A host program cannot read code page 852: what it is to show gets a copy
// in the character set of the locale, in a folder of its own that goes
// away with the copy.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drux::platform {

// How each code page 852 code is spelled in `codeset` (nl_langinfo's name,
// e.g. "UTF-8" or "ISO-8859-2"): its glyph where the character set has it,
// else its ASCII stand-in. Line ends, TAB and form feed stay themselves.
std::array<std::string, 256> spelling_in(const std::string& codeset);

class HostCopy {
 public:
  // Copies `cp852_file` under its own file name into a new folder below
  // $TMPDIR (or /tmp), each code as `spelling` says and CR LF as LF. No
  // value when the file cannot be read or the copy cannot be written whole.
  static std::optional<HostCopy> make(const std::filesystem::path& cp852_file,
                                      const std::array<std::string, 256>& spelling);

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
