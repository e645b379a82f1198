// SPDX-License-Identifier: GPL-3.0-or-later
// A DOS path comes from an exercise file, a typed file name or the
// statistics setup; none of them may lead outside the folder its drive maps
// to, and looking a path up must leave the disk as it was.
//
// The drives live in a temporary folder made at start: A and C hold a few
// files and folders, B's folder does not exist yet, D is C's exercises
// folder spelled the long way round. Beside them lie folders that a path
// escaping its drive would reach, one named so that it starts like C's.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/drives.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
  fs::path top;
  drux::platform::DriveMap drives;
  std::map<char, fs::path> lexical_roots;    // absolute and lexically normal
  std::map<char, fs::path> canonical_roots;  // with the symbolic links followed
  using Entry = std::tuple<std::string, fs::file_type, std::uintmax_t, fs::file_time_type>;
  std::vector<Entry> snapshot;
};

Fixture* fixture = nullptr;

void write_file(const fs::path& p) {
  std::ofstream(p) << "x\n";
}

std::vector<Fixture::Entry> take_snapshot(const fs::path& top) {
  std::vector<Fixture::Entry> out;
  std::error_code ec;
  const auto stamp = [&](const fs::path& p) {
    const auto status = fs::symlink_status(p, ec);
    const bool regular = status.type() == fs::file_type::regular;
    out.emplace_back(p.string(), status.type(), regular ? fs::file_size(p, ec) : 0,
                     status.type() == fs::file_type::symlink ? fs::file_time_type{}
                                                             : fs::last_write_time(p, ec));
  };
  stamp(top);
  for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec))
    stamp(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

// Lexically, whether `p` is `root` or lies below it, component by component
// (so that /tmp/c2 is not inside /tmp/c).
bool within(const fs::path& p, const fs::path& root) {
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q) {
    if (q == p.end() || *q != *r) return false;
  }
  for (; q != p.end(); ++q)
    if (q->empty() || *q == "." || *q == "..") return false;
  return true;
}

void remove_fixture() {
  if (!fixture) return;
  std::error_code ec;
  fs::remove_all(fixture->top, ec);
}

constexpr std::string_view kPrefix = "drux-fuzz-drives-";

// A run that found a fault ends without cleaning up; the next one removes
// what such runs left, once their process is gone.
void remove_stale_fixtures(const fs::path& temp) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      stale.push_back(it->path());
  }
  for (const auto& p : stale) fs::remove_all(p, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  remove_stale_fixtures(temp);
  std::string pattern =
      (temp / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::perror("fuzz_drive_path: mkdtemp");
    std::exit(1);
  }
  fixture = new Fixture;
  const fs::path top = pattern;
  fixture->top = top;
  std::atexit(remove_fixture);

  fs::create_directories(top / "a" / "IZDELKI");
  write_file(top / "a" / "DRUXSTA.TXT");
  write_file(top / "a" / "\xc4\x8drke.txt");  // črke.txt
  fs::create_directories(top / "c" / "ZVK" / "VAJE" / "sub");
  fs::create_directories(top / "c" / "ZVK" / "vaje");  // differs from VAJE only in case
  write_file(top / "c" / "ZVK" / "VAJE" / "PRVA.TXT");
  write_file(top / "c" / "ZVK" / "VAJE" / "sub" / "x");
  fs::create_directory_symlink("ZVK/VAJE", top / "c" / "NOTRI");  // a link that stays inside
  fs::create_directories(top / "c2");                             // starts like c
  write_file(top / "c2" / "x");
  fs::create_directories(top / "zunaj");
  write_file(top / "zunaj" / "x");

  auto& roots = fixture->drives.roots;
  roots['A'] = top / "a";
  roots['B'] = top / "b";
  roots['C'] = top / "c" / "";
  roots['D'] = top / "a" / ".." / "c" / "." / "ZVK" / "VAJE";
  for (const auto& [letter, root] : roots) {
    fs::path lexical = fs::absolute(root).lexically_normal();
    if (!lexical.has_filename()) lexical = lexical.parent_path();
    fixture->lexical_roots[letter] = lexical;
    fixture->canonical_roots[letter] = fs::weakly_canonical(lexical);
  }
  fixture->snapshot = take_snapshot(top);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view dos(reinterpret_cast<const char*>(data), size);
  const auto got = fixture->drives.resolve(dos);

  const bool has_drive = size >= 2 && dos[1] == ':' &&
                         ((dos[0] >= 'A' && dos[0] <= 'Z') || (dos[0] >= 'a' && dos[0] <= 'z'));
  if (has_drive) {
    const char letter = static_cast<char>(dos[0] & ~0x20);
    const auto root = fixture->lexical_roots.find(letter);
    if (root == fixture->lexical_roots.end()) {
      if (got) __builtin_trap();
    } else {
      if (!got || !got->is_absolute()) __builtin_trap();
      if (!within(*got, root->second)) __builtin_trap();
      if (!within(got->lexically_normal(), root->second)) __builtin_trap();
      std::error_code ec;
      const fs::path real = fs::weakly_canonical(*got, ec);
      if (!ec && !within(real, fixture->canonical_roots.at(letter))) __builtin_trap();
    }
  } else if (got && !got->is_absolute()) {
    // Relative to the current folder, which may be left as on DOS: only
    // that it names a place on this machine.
    __builtin_trap();
  }

  // A look-up never makes a folder nor touches a file.
  if (take_snapshot(fixture->top) != fixture->snapshot) __builtin_trap();
  return 0;
}
