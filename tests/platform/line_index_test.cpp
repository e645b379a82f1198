// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace drux::platform {
namespace {

namespace fs = std::filesystem;

// The lines as the whole file read at once would give them.
std::vector<std::string> split(const std::string& all, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Stopping at the end of the text means a final newline opens no extra line: "a\n" gives one
  // line, "\n\n\n" gives three empty ones and "" gives none.
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    // Only one CR goes with the newline, so "\r\r\n" still yields a line holding "\r".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cut after the CR is dropped, so the CR never counts towards the width.
    lines.push_back(line.substr(0, width));
    start = end + 1;
  }
  return lines;
}

// Marks every few lines or bytes, so that every window starts between
// marks; each window is what the whole file split would show.
TEST(LineIndex, EveryWindowIsWhatTheWholeFileShows) {
  const fs::path dir = test::temp_folder("line-index");
  std::string many;
  for (int i = 0; i < 40; ++i) many += std::string(static_cast<std::size_t>(i % 7), 'x') + "\r\n";
  const std::string cases[] = {
      "",
      "a",
      "a\n",
      "a\r\nb",
      "\n\n\n",
      "\r\r\n",
      std::string(30, 'y') + "\r\n" + std::string(9, 'z') + "\r\n",  // a CR at the cut
      many,
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the index opens it.
    std::ofstream(dir / "f", std::ios::binary | std::ios::trunc) << text;
    const auto index = LineIndex::open(dir / "f", 3, 10);
    ASSERT_TRUE(index);
    const auto whole = split(text, 9);
    ASSERT_EQ(index->line_count(), whole.size());
    // Runs one past the last line on purpose: a window starting at the end must come back empty.
    for (std::size_t first = 0; first <= whole.size(); ++first)
      for (int count : {1, 2, 5}) {
        const auto end = std::min(whole.size(), first + static_cast<std::size_t>(count));
        const std::vector<std::string> want(whole.begin() + static_cast<long>(first),
                                            whole.begin() + static_cast<long>(end));
        EXPECT_EQ(index->lines(first, count, 9), want) << first << "+" << count;
      }
  }
  fs::remove_all(dir);
}

TEST(LineIndex, MarksStayFewAndOnlyRegularFilesOpen) {
  const fs::path dir = test::temp_folder("line-index-marks");
  {
    // The block closes the stream, so all 200000 bytes are flushed before the index reads them.
    std::ofstream out(dir / "f", std::ios::binary);
    for (int i = 0; i < 100000; ++i) out << "x\n";
  }
  const auto index = LineIndex::open(dir / "f", 1000, 1 << 20);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->line_count(), 100000u);
  // One mark per 1000 lines makes 100, with room for one more; the file is smaller than the byte
  // step of 1 << 20.
  EXPECT_LE(index->marks(), 101u);
  // Only one line is left from 99999, so a request for 24 gives just that one.
  EXPECT_EQ(index->lines(99999, 24, 80), std::vector<std::string>{"x"});
  EXPECT_FALSE(LineIndex::open(dir));
  // A device that never ends: reading it through to count lines would not return.
  EXPECT_FALSE(LineIndex::open("/dev/zero"));
  EXPECT_FALSE(LineIndex::open(dir / "missing"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace drux::platform
