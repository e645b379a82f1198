/*
 * Shows a text file on the console, a screen at a time, until ESC or ENTER. The whole file is read
 * into lines before the first screen, so later changes to it do not appear. Each turn of the loop
 * redraws every row from the top line, waits for one key, moves the top line and brings it back
 * into range. A file that cannot be read gets a message box instead, and the loop is not entered.
 */
#include "stats/file_pager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"

namespace drux::stats {
namespace {

constexpr int kTextRows = 24;
constexpr std::uint8_t kTextAttribute = 0x07;
constexpr std::uint8_t kBarAttribute = 0x70;

using namespace drux::keys;

// No value means the file could not be opened; an empty file gives an empty list, which is still
// shown. A last line without a line end counts as a line, and a final line end adds no empty one.
std::optional<std::vector<std::string>> read_lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// One screen row written as cells, so that nothing wraps or scrolls.
void put_row(console::Console& con, int row, std::string_view text, std::uint8_t attribute) {
  // Each cell is a character byte followed by its attribute. Short text is padded with blanks,
  // which wipes what the row held before, and text beyond the last column is cut.
  std::array<std::uint8_t, 2 * platform::kColumns> cells{};
  for (int c = 0; c < platform::kColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    cells[2 * i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    cells[2 * i + 1] = attribute;
  }
  con.put_cells(1, row, platform::kColumns, row, cells.data());
}

void draw(console::Console& con, const std::vector<std::string>& lines, int top,
          std::string_view dos_name) {
  for (int r = 0; r < kTextRows; ++r) {
    const auto i = static_cast<std::size_t>(top + r);
    put_row(con, r + 1, i < lines.size() ? std::string_view(lines[i]) : std::string_view(),
            kTextAttribute);
  }
  const int count = static_cast<int>(lines.size());
  const int last = std::min(top + kTextRows, count);
  char position[48];
  // Lines are counted from 1 for the reader: top 6 of 30 lines shows 7-30, and an empty file shows
  // 0-0.
  std::snprintf(position, sizeof position, "vrstice %d-%d od %d", count ? top + 1 : 0, last, count);
  std::string bar(" ");
  bar += dos_name;
  bar += "   ";
  bar += position;
  const std::string_view keys = "\x18\x19 PgUp PgDn Home End   ESC/ENTER = konec ";
  // The gap pushes the key help to the right edge; when a long name leaves no room there is no
  // gap, and put_row cuts the end of the help.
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
  const auto lines = file ? read_lines(*file) : std::nullopt;
  if (!lines) {
    // The error code overload does not throw: a failed check counts as a file that does not exist.
    show_missing(con, dos_name, file && std::filesystem::exists(*file, ec));
    return;
  }
  // The highest top line that still fills the screen: 6 for 30 lines, and 0 for 24 or fewer, where
  // no key moves the text.
  const int bottom = std::max(0, static_cast<int>(lines->size()) - kTextRows);
  int top = 0;
  con.cursor_hide();
  for (;;) {
    draw(con, *lines, top, dos_name);
    const int key = con.read_key();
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
    // The moves above may overshoot either end: with 30 lines, Page Down from 0 gives 24 and is
    // brought back to 6.
    top = std::clamp(top, 0, bottom);
  }
  con.cursor_show();
}

}  // namespace drux::stats
