// SPDX-License-Identifier: GPL-3.0-or-later
// The product file of independent work: a header with the learner and the
// date, the typed lines, and a closing summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/drive_file.h"
#include "stats/session_stats.h"

namespace drux::platform {
struct DriveMap;
}

namespace drux::session {

// Stands for an empty entry, which would otherwise name no file at all.
inline constexpr std::string_view kDefaultProductFile = "A:\\TIPKAJ00.TST";

struct ProductFile {
  std::string name;  // DOS path typed by the learner, code page 852
  std::FILE* file = nullptr;
};

// Creates the file `name` and writes its header.
platform::WriteResult create_product_file(ProductFile& product, const platform::DriveMap& drives,
                                          std::string_view name, std::string_view user_name,
                                          platform::Date date);
// Appends the typed line, padded to the line width, and flushes it. False
// when it could not be written; the file then ends with the line before.
bool write_product_line(ProductFile& product, std::string_view typed);
// The closing summary of the exercise as of tick `now`; closes the file.
// False when it could not be written.
bool write_product_summary(ProductFile& product, stats::SessionStats& s, std::uint32_t now);

}  // namespace drux::session
