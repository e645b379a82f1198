// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/account.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace drux::platform {

// Looks up the effective uid in the password database, with the uid's digits as the fallback.
std::string account_name() {
  const uid_t uid = ::geteuid();
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  int error;
  // ERANGE means the buffer was too small: it doubles, 16384 to 32768, until 1 MiB.
  while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  // A missing entry can leave error at 0 with found null, so both are tested.
  if (error == 0 && found && found->pw_name && *found->pw_name) return found->pw_name;
  return std::to_string(uid);
}

}  // namespace drux::platform
