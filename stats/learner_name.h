// SPDX-License-Identifier: GPL-3.0-or-later
// Which rows of the record are one learner's: the name as typed at the
// login, with the blanks around it left out and the letters folded to small
// ones, so that "Ana", "ana" and "ana " are one learner. The files keep the
// name as it was typed.
#pragma once

#include <string>
#include <string_view>

namespace drux::stats {

// A letter of code page 852 as its small letter; anything else as itself.
char fold_case(char ch);

// The name (code page 852) as rows are matched by.
std::string learner_match_key(std::string_view name);

// Whether two names (code page 852) name one learner.
bool same_learner(std::string_view a, std::string_view b);

}  // namespace drux::stats
