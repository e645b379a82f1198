// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drives.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cp852.h"

namespace fs = std::filesystem;

namespace drux::platform {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

fs::path home_folder() {
  if (auto h = env("HOME"); !h.empty()) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

fs::path absolute_of(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  a = (ec ? p : a).lexically_normal();
  // "/x/y/" names the same folder as "/x/y"; keep one spelling so that
  // paths compare.
  if (!a.has_filename() && a.has_relative_path()) a = a.parent_path();
  return a;
}

// User data as the XDG base directories place it.
fs::path data_home() {
  fs::path data = env("XDG_DATA_HOME");
  if (data.empty() || !data.is_absolute()) data = home_folder() / ".local" / "share";
  return data;
}

fs::path default_drive_a() {
  return data_home() / "drux" / "A";
}

// The bundled drive C: next to an installed program first (bin/../share/drux),
// so that an installed copy needs no source tree, then, for a program in its
// build tree, the source tree it was built from, then where installing puts
// it.
fs::path default_drive_c() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "drux";
    if (is_folder(installed / "ZVK")) return installed;
  }
#ifdef DRUX_DATA_DIR_BUILD
  // Only a program that runs in the build tree: an installed copy never
  // reads a tree that may change under it or be gone.
  std::error_code tree_ec;
  fs::path tree = fs::weakly_canonical(DRUX_BUILD_TREE, tree_ec);
  if (tree_ec) tree = absolute_of(DRUX_BUILD_TREE);
  const auto [end, _] = std::mismatch(tree.begin(), tree.end(), exe.begin(), exe.end());
  if (!ec && end == tree.end() && is_folder(DRUX_DATA_DIR_BUILD)) return DRUX_DATA_DIR_BUILD;
#endif
#ifdef DRUX_DATA_DIR_INSTALL
  return DRUX_DATA_DIR_INSTALL;
#else
  return "/usr/local/share/drux";
#endif
}

// Case folding for the letters code page 852 can hold: ASCII, Latin-1 and
// Latin Extended-A, where upper and lower case sit side by side.
char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  return c;
}

std::u32string folded_utf8(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    char32_t c = 0;
    int n = cp852::decode_utf8(utf8, c);
    if (n <= 0) {  // not UTF-8: compare the byte as it is
      c = static_cast<unsigned char>(utf8[0]);
      n = 1;
    }
    out += fold(c);
    utf8.remove_prefix(static_cast<std::size_t>(n));
  }
  return out;
}

// The entry of `folder` that `name` (UTF-8) names: the exact name when it
// exists, else the first one, in name order, that differs only in case.
// No value when there is none.
std::optional<std::string> find_entry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return name;
  const std::u32string wanted = folded_utf8(name);
  std::optional<std::string> best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (folded_utf8(candidate) == wanted && (!best || candidate < *best)) best = candidate;
  }
  return best;
}

bool has_drive_letter(std::string_view dos_path) {
  return dos_path.size() >= 2 && dos_path[1] == ':' &&
         ((dos_path[0] >= 'A' && dos_path[0] <= 'Z') || (dos_path[0] >= 'a' && dos_path[0] <= 'z'));
}

// Whether `p` lies strictly below `root`.
bool inside(const fs::path& p, const fs::path& root) {
  const fs::path r = p.lexically_relative(root);
  return !r.empty() && r != "." && *r.begin() != "..";
}

// Walks the components of `rest` down from `base`; ".." stops at `floor`.
fs::path walk(fs::path base, const fs::path& floor, std::string_view rest) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);

  fs::path at = base;
  bool exists = is_folder(at);
  for (const auto& p : parts) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (inside(at, floor)) {
        at = at.parent_path();
        exists = is_folder(at);
      }
      continue;
    }
    const std::string name = cp852::to_utf8(p);
    if (exists) {
      if (auto found = find_entry(at, name)) {
        at /= *found;
        exists = is_folder(at);
        continue;
      }
    }
    at /= name;
    exists = false;
  }
  return at;
}

}  // namespace

DriveMap DriveMap::from_environment() {
  DriveMap m;
  m.roots['A'] = m.made_when_written = default_drive_a();
  m.roots['C'] = default_drive_c();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("DRUX_DRIVE_") + letter;
    if (auto v = env(name.c_str()); !v.empty()) m.roots[letter] = absolute_of(v);
  }
  if (m.roots['A'] != m.made_when_written) m.made_when_written.clear();
  const std::string school = env("DRUX_SCHOOL_EXERCISES");
  m.exercise_folders = {school.empty() ? fs::path("/etc/drux/vaje") : absolute_of(school),
                        data_home() / "drux" / "vaje"};
  return m;
}

std::optional<fs::path> DriveMap::resolve(std::string_view dos_path) const {
  if (!has_drive_letter(dos_path)) {
    // The current directory is on the host, and ".." may leave it as on DOS,
    // up to the host's root.
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return std::nullopt;
    return walk(cwd, cwd.root_path(), dos_path);
  }
  const char letter = static_cast<char>(dos_path[0] & ~0x20);
  auto it = roots.find(letter);
  if (it == roots.end() || it->second.empty()) return std::nullopt;
  const fs::path root = absolute_of(it->second);
  return walk(root, root, dos_path.substr(2));
}

namespace {

// Links and case aside, where a path leads.
fs::path real_path(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(p, ec);
  return ec ? absolute_of(p) : r;
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // Names resolve case-insensitively: a file that does not exist yet is the
  // same as another one that differs only in case.
  return folded_utf8(real_path(a).string()) == folded_utf8(real_path(b).string());
}

}  // namespace

std::string DriveMap::on_drive(std::string_view dos_path, char drive) {
  if (has_drive_letter(dos_path)) return std::string(dos_path);
  std::string out{drive, ':'};
  if (dos_path.empty() || (dos_path[0] != '\\' && dos_path[0] != '/')) out += '\\';
  out += dos_path;
  return out;
}

DriveMap::Refusal DriveMap::refuse_to_write(std::string_view dos_path) const {
  const auto file = resolve(dos_path);
  if (!file) return Refusal::kNone;  // opening it fails as for any unmapped drive
  if (auto c = roots.find('C'); c != roots.end() && !c->second.empty()) {
    const fs::path root = real_path(c->second);
    const fs::path at = real_path(*file);
    if (at == root || inside(at, root)) return Refusal::kReadOnlyDrive;
  }
  for (const auto& kept : kept_files)
    if (const auto other = resolve(kept); other && same_file(*file, *other))
      return Refusal::kKeptFile;
  return Refusal::kNone;
}

void DriveMap::prepare_to_write(const fs::path& file) const {
  if (made_when_written.empty()) return;
  const fs::path folder = absolute_of(file).parent_path();
  if (folder != absolute_of(made_when_written) || is_folder(folder)) return;
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows when the file is opened
}

}  // namespace drux::platform
