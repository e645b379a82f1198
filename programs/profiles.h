// SPDX-License-Identifier: GPL-3.0-or-later
// The four programs, each as the values in which it differs.
#pragma once

#include "session/profile.h"

namespace drux::programs {

const session::Profile& drux_profile();
const session::Profile& drux2_profile();
const session::Profile& molvkor_profile();
const session::Profile& molva_profile();

}  // namespace drux::programs
