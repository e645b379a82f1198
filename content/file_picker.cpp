// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/file_picker.h"

#include <algorithm>
#include <system_error>

#include "console/attributes.h"
#include "console/console.h"
#include "platform/cp852.h"
#include "platform/drives.h"
#include "platform/keys.h"

namespace drux::content {
namespace {

constexpr int kListRows = 20;
constexpr std::size_t kShownNameWidth = 13;

char upper_ascii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// DOS wildcards: '*' any run, '?' any one character, letters in either case.
bool matches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (matches(pattern.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && upper_ascii(pattern[0]) != upper_ascii(name[0])) return false;
  return matches(pattern.substr(1), name.substr(1));
}

// A DOS name without an extension still matches "*.*": it is compared as if
// it ended in the dot that separates the (empty) extension.
bool dos_name_matches(std::string_view pattern, const std::string& name) {
  if (name.find('.') == std::string::npos) return matches(pattern, name + '.');
  return matches(pattern, name);
}

std::string code_page_name(const std::string& host_name) {
  return cp852::looks_like_utf8(host_name) ? cp852::from_utf8(host_name, '?') : host_name;
}

// " %-13s", cut to the field so that a long host name cannot run into the
// frame.
std::string list_entry(const std::string& name) {
  std::string s(" ");
  s += name.substr(0, kShownNameWidth);
  s.resize(1 + kShownNameWidth, ' ');
  return s;
}

}  // namespace

std::vector<ListedFile> folder_files(const std::optional<std::filesystem::path>& folder,
                                     std::string_view name_pattern) {
  std::vector<ListedFile> files;
  if (!folder) return files;
  std::error_code ec;
  std::filesystem::directory_iterator it(*folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = code_page_name(it->path().filename().string());
    if (name.empty() || name[0] == '.') continue;  // hidden, as such files are on DOS
    if (dos_name_matches(name_pattern, name)) files.push_back({std::move(name), it->path()});
  }
  return files;
}

std::optional<ListedFile> pick_exercise_file(console::Console& con, std::vector<ListedFile> files,
                                             int left, int top, std::uint8_t normal,
                                             std::uint8_t highlight) {
  std::size_t selected = 0;
  int row = 1;

  con.draw_single_frame(left, top, left + 15, top + 21, normal, false);
  // The list window takes in the frame's right edge; the entries stop one
  // column short of it, and scrolling narrows the window so the edge stays.
  auto list_window = [&] { con.set_window(left + 1, top + 1, left + 15, top + 20); };
  auto scroll_window = [&] { con.set_window(left + 1, top + 1, left + 14, top + 20); };
  list_window();

  if (files.empty()) {
    con.goto_xy(1, 1);
    con.put_string("NE NAJDEM  *.*");
    for (int k = con.read_key(); k != keys::kEnter && k != keys::kEsc; k = con.read_key()) {
    }
    con.set_foreground(console::kWhite);
    con.set_background(console::kBlack);
    return std::nullopt;
  }

  // Byte-wise by the shown names. Host names that come out the same in code
  // page 852 keep an order of their own, so each entry stays the file it is.
  if (files.size() > 1)
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
      if (a.name != b.name) return a.name < b.name;
      return a.host.native() < b.host.native();
    });

  auto show = [&](std::size_t index, int at_row, std::uint8_t attribute) {
    con.set_attribute(attribute);
    con.goto_xy(1, at_row);
    // A host name may hold control characters that no DOS name could; shown
    // as their glyphs they cannot move the cursor out of the entry.
    con.put_text(list_entry(files[index].name));
  };

  for (std::size_t i = 0; i < files.size() && i < static_cast<std::size_t>(kListRows); ++i)
    show(i, static_cast<int>(i) + 1, normal);
  show(selected, row, highlight);

  int key;
  while ((key = con.read_key()) != keys::kEnter && key != keys::kEsc) {
    if (key == keys::kUp && selected > 0) {
      show(selected, row, normal);
      --selected;
      if (row > 1) {
        --row;
      } else {
        scroll_window();
        con.goto_xy(1, 1);
        con.insert_line();
        list_window();
      }
      show(selected, row, highlight);
    } else if (key == keys::kDown && selected + 1 < files.size()) {
      show(selected, row, normal);
      if (row < kListRows) {
        ++row;
      } else {
        scroll_window();
        con.goto_xy(1, kListRows);
        con.put_char('\n');
        list_window();
      }
      ++selected;
      show(selected, row, highlight);
    }
  }
  if (key != keys::kEnter) return std::nullopt;
  return std::move(files[selected]);
}

std::vector<ListedFile> merged_files(std::vector<std::vector<ListedFile>> folders) {
  std::vector<ListedFile> merged;
  auto same_name = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return upper_ascii(x) == upper_ascii(y);
           });
  };
  for (auto& folder : folders) {
    // Only the folders before stand aside: names of one folder that differ
    // in case alone are files of their own.
    for (const auto& file : folder)
      std::erase_if(merged, [&](const ListedFile& m) { return same_name(m.name, file.name); });
    for (auto& file : folder) merged.push_back(std::move(file));
  }
  return merged;
}

std::optional<ListedFile> pick_exercise_file(console::Console& con,
                                             const platform::DriveMap& drives,
                                             std::string_view pattern, int left, int top,
                                             std::uint8_t normal, std::uint8_t highlight) {
  auto slash = pattern.rfind('\\');
  std::string_view folder =
      slash == std::string_view::npos ? std::string_view{} : pattern.substr(0, slash + 1);
  std::string_view name_pattern = pattern.substr(folder.size());
  // "C:\ZVK\VAJE\" names the folder itself; "C:\" stays the root.
  std::string folder_path(folder);
  if (folder_path.size() > 3 && folder_path.back() == '\\') folder_path.pop_back();
  auto host = drives.resolve(folder_path.empty() ? std::string(".") : folder_path);
  std::vector<std::vector<ListedFile>> found{folder_files(host, name_pattern)};
  for (const auto& more : drives.exercise_folders)
    found.push_back(folder_files(more, name_pattern));
  return pick_exercise_file(con, merged_files(std::move(found)), left, top, normal, highlight);
}

}  // namespace drux::content
