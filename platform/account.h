// SPDX-License-Identifier: GPL-3.0-or-later
// The system account a program runs as, from the password database: the
// environment (USER, LOGNAME) is the learner's to set, the database is not.
#pragma once

#include <string>

namespace drux::platform {

// The name of the effective user's account; the number as text when the
// database has no entry for it (a container, a deleted account).
std::string account_name();

}  // namespace drux::platform
