#include "platform/host_copy.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/ascii_glyphs.h"
#include "platform/cp852.h"

namespace fs = std::filesystem;

namespace drux::platform {
namespace {

// `utf8` in `codeset`; no value when the character set lacks it.
std::optional<std::string> converted(iconv_t cd, std::string_view utf8) {
  std::string in(utf8);
  char out[16];
  char* in_p = in.data();
  std::size_t in_left = in.size();
  char* out_p = out;
  std::size_t out_left = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1) ||
      ::iconv(cd, nullptr, nullptr, &out_p, &out_left) == static_cast<std::size_t>(-1))
    return std::nullopt;
  return std::string(out, static_cast<std::size_t>(out_p - out));
}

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

std::array<std::string, 256> spelling_in(const std::string& codeset) {
  std::array<std::string, 256> spelling;
  const bool utf8 = codeset == "UTF-8" || codeset == "utf8";
  const iconv_t cd = utf8 ? reinterpret_cast<iconv_t>(-1) : ::iconv_open(codeset.c_str(), "UTF-8");
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    auto& s = spelling[c];
    if (c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      s.assign(1, static_cast<char>(c));
    } else if (utf8) {
      s = cp852::glyph_utf8(c);
    } else if (auto in_set = cd != reinterpret_cast<iconv_t>(-1)
                                 ? converted(cd, cp852::glyph_utf8(c))
                                 : std::nullopt;
               in_set && !(in_set->size() == 1 && static_cast<std::uint8_t>((*in_set)[0]) < 32)) {
      s = *in_set;
    } else {
      s.assign(1, ascii_stand_in(c));
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return spelling;
}

std::optional<HostCopy> HostCopy::make(const fs::path& cp852_file,
                                       const std::array<std::string, 256>& spelling) {
  const int in = ::open(cp852_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return std::nullopt;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/drux-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    ::close(in);
    return std::nullopt;
  }
  HostCopy copy(folder, fs::path(folder) / cp852_file.filename());
  const int out =
      ::open(copy.file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = out >= 0;
  // Anything but a regular file would not end, or would not read.
  struct stat st {};
  ok = ok && ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
  std::vector<char> buffer(64 * 1024);
  std::string text;
  bool cr = false;  // a CR held back until it is known whether LF follows
  while (ok) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text.clear();
    for (ssize_t i = 0; i < n; ++i) {
      const auto c = static_cast<std::uint8_t>(buffer[static_cast<std::size_t>(i)]);
      if (cr && c != '\n') text += spelling['\r'];
      cr = c == '\r';
      if (!cr) text += spelling[c];
    }
    ok = write_all(out, text);
  }
  if (ok && cr) ok = write_all(out, spelling['\r']);
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  if (!ok) return std::nullopt;  // the copy and its folder go with it
  return copy;
}

HostCopy::~HostCopy() {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

}  // namespace drux::platform
