// SPDX-License-Identifier: GPL-3.0-or-later
// Practice for the learner's weakest keys: three lines rich in them, made
// of words the learner has been taught, typed in place of the exercise on
// screen, to which the learner comes back afterwards.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace drux::session {

struct Engine;

// The template lines the learner has been taught at the exercise on screen:
// the course up to it (in the second course, the whole first course before
// it), or the exercise file up to it.
std::vector<std::string> taught_text(const Engine& e);

// Presents a practice exercise of `lines` for `weak_keys`, made when the
// progress page was drawn, in the current work mode under the keyboard
// guide of the exercise on screen; the bell when there are no lines.
void start_practice(Engine& e, std::string_view weak_keys, const std::array<std::string, 3>& lines);

// The practice exercise is over (completed, or left with F10, TAB, F9 or
// F4): the exercise it stood in for is presented again.
void return_from_practice(Engine& e);

}  // namespace drux::session
