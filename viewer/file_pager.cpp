// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/file_pager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "console/attributes.h"
#include "console/console.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "platform/line_index.h"

namespace drux::viewer {
namespace {

// Shows a text file full screen, 24 rows of text above a status bar on row 25. page_file opens a
// line index and then loops: draw fetches the visible lines and writes them through put_row, and
// one key moves the first line shown. When the index cannot be opened, show_missing puts up a
// message instead.
constexpr int kTextRows = 24;
constexpr std::uint8_t kTextAttribute = console::kGreyOnBlack;
constexpr std::uint8_t kBarAttribute = console::kBlackOnGrey;

using namespace drux::keys;

// One screen row written as cells, so that nothing wraps or scrolls.
void put_row(console::Console& con, int row, std::string_view text, std::uint8_t attribute) {
  std::array<std::uint8_t, 2 * platform::kColumns> cells{};
  // Characters and attributes alternate. The whole width is written: longer text is cut, shorter
  // text is filled with blanks, so nothing of the previous page remains.
  for (int c = 0; c < platform::kColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    cells[2 * i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    cells[2 * i + 1] = attribute;
  }
  con.put_cells(1, row, platform::kColumns, row, cells.data());
}

// Only the rows on screen are read: the file may be larger than memory.
void draw(console::Console& con, const platform::LineIndex& file, std::uint64_t top,
          std::string_view dos_name) {
  const auto lines = file.lines(top, kTextRows, platform::kColumns);
  // A short file gives fewer lines than rows; the rows left over are still written, as blanks.
  for (int r = 0; r < kTextRows; ++r) {
    const auto i = static_cast<std::size_t>(r);
    put_row(con, r + 1, i < lines.size() ? std::string_view(lines[i]) : std::string_view(),
            kTextAttribute);
  }
  const std::uint64_t count = file.line_count();
  // top counts from 0 but is shown from 1: top 24 in a file of 60 lines reads 25-48 od 60. An
  // empty file reads 0-0 od 0.
  const std::uint64_t last = std::min<std::uint64_t>(top + kTextRows, count);
  char position[80];
  std::snprintf(position, sizeof position, "vrstice %llu-%llu od %llu",
                static_cast<unsigned long long>(count ? top + 1 : 0),
                static_cast<unsigned long long>(last), static_cast<unsigned long long>(count));
  std::string bar(" ");
  bar += dos_name;
  bar += "   ";
  bar += position;
  const std::string_view keys = "\x18\x19 PgUp PgDn Home End   ESC/ENTER = konec ";
  // Pads so that the key help ends at the right edge. After a very long name it follows directly
  // and put_row cuts the excess.
  if (bar.size() + keys.size() < platform::kColumns)
    bar.append(platform::kColumns - bar.size() - keys.size(), ' ');
  bar += keys;
  put_row(con, 25, bar, kBarAttribute);
}

void show_missing(console::Console& con, std::string_view dos_name, bool exists) {
  con.draw_double_frame(8, 9, 73, 16, kBarAttribute, false);
  const std::string name(dos_name);
  if (exists)
    con.put_formatted("\r\n  Datoteke s statistiko %s ni mogoče prebrati."_cp.c_str(),
                      name.c_str());
  else
    con.put_formatted(
        "\r\n  Datoteka s statistiko %s še ne obstaja.\r\n"
        "  Statistiko shraniš ob izhodu ali ob menjavi načina dela."_cp.c_str(),
        name.c_str());
  con.prompt_any_key(15, kBarAttribute);
}

}  // namespace

void page_file(console::Console& con, const std::optional<std::filesystem::path>& file,
               std::string_view dos_name) {
  std::error_code ec;
  const auto lines = file ? platform::LineIndex::open(*file) : std::nullopt;
  if (!lines) {
    // With ec, exists answers false on an error instead of throwing, which selects the message for
    // a file not there yet.
    show_missing(con, dos_name, file && std::filesystem::exists(*file, ec));
    return;
  }
  const auto count = static_cast<std::int64_t>(lines->line_count());
  // The highest first line that still fills the screen: 60 lines give 36. With 24 lines or fewer
  // it is 0 and nothing scrolls.
  const std::int64_t bottom = std::max<std::int64_t>(0, count - kTextRows);
  // Signed, because a step up from the start goes below zero until the clamp brings it back.
  std::int64_t top = 0;
  con.cursor_hide();
  for (;;) {
    draw(con, *lines, static_cast<std::uint64_t>(top), dos_name);
    const int key = con.read_key();
    // Tested outside the switch, where break leaves the loop and so reaches cursor_show.
    if (key == kEsc || key == kEnter) break;
    switch (key) {
      case kUp: top -= 1; break;
      case kDown: top += 1; break;
      case kPageUp: top -= kTextRows; break;
      case kPageDown: top += kTextRows; break;
      case kHome: top = 0; break;
      case kEnd: top = bottom; break;
      default: break;
    }
    top = std::clamp<std::int64_t>(top, 0, bottom);
  }
  con.cursor_show();
}

}  // namespace drux::viewer
