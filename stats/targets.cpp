// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/targets.h"

#include <cctype>
#include <string_view>

namespace drux::stats {

double error_target(const char* drux_error_target) {
  if (!drux_error_target) return kDefaultErrorTarget;
  // Read by hand: the runtime's parser follows the locale's decimal mark.
  std::string_view s(drux_error_target);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '%')) s.remove_suffix(1);
  if (s.empty()) return kDefaultErrorTarget;
  double value = 0, scale = 0;
  int digits = 0;
  for (const char ch : s) {
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      if (++digits > 6) return kDefaultErrorTarget;
      if (scale == 0) {
        value = value * 10 + (ch - '0');
      } else {
        value += (ch - '0') * scale;
        scale /= 10;
      }
    } else if ((ch == '.' || ch == ',') && scale == 0) {
      scale = 0.1;
    } else {
      return kDefaultErrorTarget;
    }
  }
  if (digits == 0) return kDefaultErrorTarget;
  const double rate = value / 100;
  if (rate < kLowestErrorTarget || rate > kHighestErrorTarget) return kDefaultErrorTarget;
  return rate;
}

int speed_target(int guide_stage) {
  // Gross strokes a minute, rising as the keyboard grows: the home row
  // alone is slow to type, the whole alphabet flows; digits and signs are
  // reached for again. A first aim, not an exam.
  if (guide_stage >= 1 && guide_stage <= 4) return 60;
  if (guide_stage >= 5 && guide_stage <= 9) return 80;
  if (guide_stage >= 10 && guide_stage <= 15) return 100;
  if (guide_stage == 20 || guide_stage == 21) return 80;
  return 120;
}

}  // namespace drux::stats
