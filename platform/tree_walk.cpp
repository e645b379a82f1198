// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace drux::platform {
namespace {

// A class folder holds a folder per learner, perhaps one per class above
// it; deeper than this is no school's layout, and a loop of bind mounts
// must end somewhere.
constexpr int kMaxDepth = 12;

// Folds only ASCII A to Z, whatever the locale, so "A.DAT" equals "a.dat" while bytes above 127
// must match exactly. The size test comes first because std::equal reads as many characters of `b`
// as `a` has.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

struct Walk {
  const std::vector<std::string_view>& names;
  const std::function<void(int, const std::filesystem::path&)>& use;
  WalkResult result;
  std::set<std::pair<dev_t, ino_t>> seen_files;
  // Device and inode identify a folder whatever path led to it. Entries stay for the whole walk,
  // so overlapping roots or a bind mount back to a parent are entered once.
  std::set<std::pair<dev_t, ino_t>> seen_folders;

  void refuse(const std::filesystem::path& path, int error) {
    result.unreadable.push_back({path, std::strerror(error)});
  }

  void file(int dir, const char* name, const std::filesystem::path& path) {
    int fd;
    // Opening relative to `dir` keeps the lookup in the folder already held, even if its path is
    // renamed meanwhile. O_NONBLOCK lets the open of a FIFO without a writer return at once.
    do fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno != ELOOP) refuse(path, errno);  // a link is no record, and not news
      return;
    }
    struct stat st {};
    // The type is read from the open descriptor, not from the name, so what is checked is what
    // `use` gets.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return;
    }
    if (seen_files.insert({st.st_dev, st.st_ino}).second) use(fd, path);
    ::close(fd);
  }

  // Takes over `fd`: the early returns close it, and after fdopendir succeeds it belongs to `dir`,
  // so closedir releases it.
  void folder(int fd, const std::filesystem::path& path, int depth) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !seen_folders.insert({st.st_dev, st.st_ino}).second) {
      ::close(fd);
      return;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      refuse(path, errno);
      ::close(fd);
      return;
    }
    ++result.folders;
    std::vector<std::string> files, folders;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      const bool wanted = std::any_of(names.begin(), names.end(),
                                      [&](std::string_view n) { return same_name(n, name); });
      // A wanted name is never descended into: if it is a folder, file() drops it as not regular.
      // DT_UNKNOWN comes from file systems that report no type; the O_DIRECTORY open below then
      // decides.
      if (wanted)
        files.emplace_back(name);
      else if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)
        folders.emplace_back(name);
    }
    // Sorted, so that the notes and the order of equal rows do not depend
    // on the file system.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& name : files) file(::dirfd(dir), name.c_str(), path / name);
    // Roots are depth 0, so files at depth 12 are still used but folders below are not opened.
    // `dir` stays open during the recursion, which makes at most 13 folder descriptors at once.
    if (depth < kMaxDepth) {
      for (const auto& name : folders) {
        int sub;
        do
          sub = ::openat(::dirfd(dir), name.c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        while (sub < 0 && errno == EINTR);
        if (sub >= 0)
          folder(sub, path / name, depth + 1);
        else if (errno != ELOOP && errno != ENOTDIR)
          refuse(path / name, errno);
      }
    }
    ::closedir(dir);
  }
};

}  // namespace

WalkResult walk_record_files(const std::vector<std::filesystem::path>& roots,
                             const std::vector<std::string_view>& names,
                             const std::function<void(int, const std::filesystem::path&)>& use) {
  // One Walk serves all roots, so what an earlier root reached is not used again under a later
  // one.
  Walk walk{names, use, {}, {}, {}};
  for (const auto& root : roots) {
    int fd;
    do fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      walk.refuse(root, errno);
      continue;
    }
    walk.folder(fd, root, 0);
  }
  // `result` is a member, not a local variable, so without std::move it would be copied.
  return std::move(walk.result);
}

}  // namespace drux::platform
