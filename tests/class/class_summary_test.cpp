// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/class_summary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "class/class_fixture.h"
#include "platform/cp852_literal.h"
#include "support/harness.h"

namespace drux::test {
namespace {

namespace fs = std::filesystem;
using stats::ClassOptions;
using stats::LearnerSummary;

long day(int y, int m, int d) {
  return stats::day_number({d, m, y});
}

ClassOptions december() {
  ClassOptions o;
  o.first_day = 0;
  o.last_day = day(2026, 12, 20);
  return o;
}

const LearnerSummary* find(const stats::ClassSummary& s, std::string_view match,
                           std::string_view account = "") {
  for (const auto& l : s.learners)
    if (l.match == match && l.account == account) return &l;
  return nullptr;
}

// Three learners, as a class folder holds them: Ana typed her name two
// ways, Bor's row 3 is broken, Cene practises MOLVA.
fs::path three_learners(const std::string& name) {
  const fs::path root = temp_folder(name);
  std::string ana = kExerciseHeader;
  // Twelve exercises over twelve days: speed climbs, errors fall.
  for (int i = 0; i < 12; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "2026-12-%02d", 9 + i);
    ana += exercise_line(date, "10:00:00", "DRUX", i % 2 ? "ana " : "Ana", 20 + i, 200, 12 - i, 120,
                         100 + 10 * i);
  }
  append_text(root / "ana/DRUXZGOD.CSV", ana);
  append_text(root / "ana/DRUXTIPK.CSV", kKeyHeader +
                                             key_line("2026-12-19", "Ana", "f", 160, 40, 300) +
                                             key_line("2026-12-19", "Ana", "j", 200, 0, 200) +
                                             key_line("2026-12-20", "ana", "F", 80, 20, 310));
  append_text(root / "bor/DRUXZGOD.CSV",
              kExerciseHeader +
                  exercise_line("2026-11-30", "09:00:00", "DRUX2", "Bor", 12, 300, 3, 90, 180) +
                  "to ni vrstica\r\n" +
                  exercise_line("2026-12-02", "09:00:00", "DRUX2", "Bor", 14, 300, 30, 90, 190));
  append_text(root / "cene/DRUXZGOD.CSV",
              kExerciseHeader +
                  exercise_line("2026-12-20", "08:00:00", "MOLVA", "Cene", 3, 100, 1, 30, 150) +
                  exercise_line("2026-12-20", "08:30:00", "DRUX", "Cene", 40, 100, 1, 30, 150));
  return root;
}

TEST(ClassSummary, EachLearnersFiguresFromTheFixture) {
  const auto root = three_learners("class-figures");
  const auto s = stats::summarise_class({root}, december());
  ASSERT_EQ(s.learners.size(), 3u);
  const auto* ana = find(s, "ana");
  ASSERT_TRUE(ana);
  EXPECT_EQ(ana->name, "ana ");          // as typed in her latest exercise
  EXPECT_EQ(ana->spellings.size(), 3u);  // and "ana" in a key row
  EXPECT_EQ(ana->last_day, day(2026, 12, 20));
  EXPECT_EQ(ana->days_7, 7);
  EXPECT_EQ(ana->days_30, 12);
  EXPECT_DOUBLE_EQ(ana->minutes_7, 14.0);
  EXPECT_DOUBLE_EQ(ana->minutes_30, 24.0);
  EXPECT_EQ(ana->furthest[0], 31);
  EXPECT_EQ(ana->furthest[1], 0);
  EXPECT_EQ(ana->exercises, 12);
  // The last ten: speeds 120..210, errors 10..1 of 200; the two before: 100, 110.
  ASSERT_TRUE(ana->speed && ana->error_percent && ana->speed_change && ana->error_change);
  EXPECT_DOUBLE_EQ(*ana->speed, 165);
  EXPECT_DOUBLE_EQ(*ana->error_percent, 2.75);
  EXPECT_DOUBLE_EQ(*ana->speed_change, 165 - 105);
  EXPECT_DOUBLE_EQ(*ana->error_change, 2.75 - 5.75);
  EXPECT_EQ(ana->target_met, std::optional<bool>(true));
  EXPECT_EQ(ana->weak_keys, "f");  // f and F are one key; j is never missed
  EXPECT_EQ(ana->days.size(), 12u);

  const auto* bor = find(s, "bor");
  ASSERT_TRUE(bor);
  EXPECT_EQ(bor->furthest[1], 14);
  EXPECT_EQ(bor->days_7, 0);  // his last exercise is 18 days before the end
  EXPECT_EQ(bor->days_30, 2);
  EXPECT_DOUBLE_EQ(*bor->error_percent, 5.5);
  EXPECT_EQ(bor->target_met, std::optional<bool>(false));
  EXPECT_FALSE(bor->speed_change);  // nothing before his last ten

  const auto* cene = find(s, "cene");
  ASSERT_TRUE(cene);
  EXPECT_EQ(cene->furthest[0], 40);
  EXPECT_EQ(cene->furthest[3], 3);
  EXPECT_EQ(cene->last_second, 8 * 3600 + 30 * 60);
  EXPECT_EQ(cene->exercises_file, root / "cene/DRUXZGOD.CSV");

  EXPECT_EQ(s.malformed, 1u);
  ASSERT_EQ(s.malformed_rows.size(), 1u);
  EXPECT_EQ(s.malformed_rows[0].file, root / "bor/DRUXZGOD.CSV");
  EXPECT_EQ(s.malformed_rows[0].line, 3);
  EXPECT_EQ(s.keys['f'].hits, 240u);
  EXPECT_EQ(s.keys['f'].misses, 60u);
}

TEST(ClassSummary, ThePeriodBoundsEveryFigure) {
  const auto root = three_learners("class-period");
  auto o = december();
  o.first_day = day(2026, 12, 15);
  o.last_day = day(2026, 12, 17);
  const auto s = stats::summarise_class({root}, o);
  ASSERT_EQ(s.learners.size(), 1u);  // only Ana practised then
  const auto& ana = s.learners[0];
  EXPECT_EQ(ana.exercises, 3);
  EXPECT_EQ(ana.last_day, day(2026, 12, 17));
  EXPECT_EQ(ana.days_7, 3);
  EXPECT_EQ(ana.furthest[0], 28);
  EXPECT_TRUE(ana.weak_keys.empty());  // her key rows are later
}

TEST(ClassSummary, MalformedRowsAreSkippedCountedAndPlaced) {
  const fs::path root = temp_folder("class-malformed");
  const std::string good =
      exercise_line("2026-12-01", "10:00:00", "DRUX", "Ana", 1, 100, 1, 60, 100);
  const std::string lines[] = {
      "2026-13-01,10:00:00,DRUX,Ana,1,1,100,1,60.0,100.0,0.0,\r\n",    // no such month
      "2026-12-01,25:00:00,DRUX,Ana,1,1,100,1,60.0,100.0,0.0,\r\n",    // no such hour
      "2026-12-01,10:00:00,DRUX,Ana,1,1,100,101,60.0,100.0,0.0,\r\n",  // more errors than strokes
      "2026-12-01,10:00:00,DRUX,Ana,1,1,100,1,60.0,100.0\r\n",         // columns missing
      "2026-12-01,10:00:00,DRUX,\"Ana,1,1,100,1,60.0,100.0,0.0,\r\n",  // quote never closed
      std::string(5000, 'x') + "\r\n",                                 // no row is that long
  };
  std::string text = kExerciseHeader + good;
  for (const auto& l : lines) text += l;
  text += good;
  append_text(root / "DRUXZGOD.CSV", text);
  append_text(root / "DRUXTIPK.CSV",
              kKeyHeader + key_line("2026-12-01", "Ana", "f", 10, 0, 100) +
                  "2026-12-01,10:00:00,DRUX,Ana,5,\"\x01\",10,0,100\r\n" +  // a control character
                  "2026-12-01,10:00:00,DRUX,Ana,5,f,ten,0,100\r\n");
  const auto s = stats::summarise_class({root}, december());
  ASSERT_EQ(s.learners.size(), 1u);
  EXPECT_EQ(s.learners[0].exercises, 2);
  EXPECT_EQ(s.malformed, 8u);
  std::vector<long> exercise_lines, key_lines;
  for (const auto& b : s.malformed_rows)
    (b.file.filename() == "DRUXZGOD.CSV" ? exercise_lines : key_lines).push_back(b.line);
  EXPECT_EQ(exercise_lines, (std::vector<long>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(key_lines, (std::vector<long>{3, 4}));
}

TEST(ClassSummary, ALearnerIsTheAccountAndTheName) {
  const fs::path root = temp_folder("class-accounts");
  // One shared drive A: two accounts, and Eva's two spellings.
  append_text(
      root / "DRUXZGOD.CSV",
      kExerciseHeader +
          exercise_line("2026-12-01", "10:00:00", "DRUX", "Eva", 1, 100, 1, 60, 100, "u1") +
          exercise_line("2026-12-02", "10:00:00", "DRUX", "EVA ", 2, 100, 1, 60, 100, "u1") +
          exercise_line("2026-12-02", "11:00:00", "DRUX", "Eva", 5, 100, 1, 60, 100, "u2") +
          exercise_line("2026-12-03", "10:00:00", "DRUX", "Evaa", 3, 100, 1, 60, 100, "u1") +
          exercise_line("2026-12-03", "12:00:00", "DRUX", "Jan", 9, 100, 1, 60, 100, "u2") +
          exercise_line("2026-12-04", "12:00:00", "DRUX", "Old", 9, 100, 1, 60, 100));
  const auto s = stats::summarise_class({root}, december());
  ASSERT_EQ(s.learners.size(), 5u);
  ASSERT_TRUE(find(s, "eva", "u1"));
  EXPECT_EQ(find(s, "eva", "u1")->exercises, 2);
  EXPECT_TRUE(find(s, "eva", "u2"));
  EXPECT_TRUE(find(s, "evaa", "u1"));
  EXPECT_TRUE(find(s, "old", ""));  // a row from before the account column
  // Eva and Evaa under u1 (one letter apart), Eva under u1 and u2.
  ASSERT_EQ(s.duplicates.size(), 2u);
  int same_account = 0;
  for (const auto& d : s.duplicates) same_account += d.same_account;
  EXPECT_EQ(same_account, 1);

  auto o = december();
  o.by_account = true;
  const auto by_account = stats::summarise_class({root}, o);
  ASSERT_EQ(by_account.learners.size(), 3u);  // u1, u2, and the old row's name
  EXPECT_EQ(find(by_account, "evaa", "u1")->exercises, 3);
  EXPECT_EQ(find(by_account, "evaa", "u1")->name, "Evaa");
  EXPECT_EQ(find(by_account, "jan", "u2")->furthest[0], 9);
  EXPECT_TRUE(by_account.duplicates.empty());
}

TEST(ClassSummary, OneLetterApart) {
  struct Case {
    std::string_view a, b;
    bool apart;
  };
  const Case cases[] = {{"bor", "boor", true}, {"bor", "bar", true},    {"bor", "or", true},
                        {"bor", "bor", false}, {"bor", "boris", false}, {"ana", "nan", false},
                        {"", "a", true},       {"abc", "acb", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(stats::one_letter_apart(c.a, c.b), c.apart) << c.a << " " << c.b;
    EXPECT_EQ(stats::one_letter_apart(c.b, c.a), c.apart) << c.b << " " << c.a;
  }
}

// Only recent strokes are kept per key: the weak keys must come out as the
// coach's estimate over the whole history gives them.
TEST(ClassSummary, AKeysLongHistoryGivesTheWholeEstimate) {
  const fs::path root = temp_folder("class-long-key");
  std::string keys = kKeyHeader;
  std::vector<stats::KeyObservation> all_d, all_k;
  for (int i = 0; i < 3000; ++i) {
    // d: long bad, then better; k: long good, then bad lately.
    const unsigned d_misses = i < 2500 ? 4 : (i % 10 == 0 ? 1 : 0);
    const unsigned k_misses = i < 2950 ? 0 : 3;
    keys += key_line("2026-12-01", "Ana", "d", 20 - d_misses, d_misses, 200);
    keys += key_line("2026-12-01", "Ana", "k", 20 - k_misses, k_misses, 200);
    all_d.push_back({20 - d_misses, d_misses, 200});
    all_k.push_back({20 - k_misses, k_misses, 200});
  }
  append_text(root / "DRUXTIPK.CSV", keys);
  const auto s = stats::summarise_class({root}, december());
  ASSERT_EQ(s.learners.size(), 1u);
  const bool d_weak = stats::is_weak(stats::estimate_key(all_d), 0.03);
  const bool k_weak = stats::is_weak(stats::estimate_key(all_k), 0.03);
  EXPECT_FALSE(d_weak);
  EXPECT_TRUE(k_weak);
  EXPECT_EQ(s.learners[0].weak_keys, "k");
}

TEST(ClassSummary, KeyRowsOutOfTimeOrderGiveTheEstimateOfTheRowsInOrder) {
  // d missed often for 25 days, then rarely; k never, then often in the
  // last two days: k is weak, d is not, however the rows are ordered.
  std::vector<std::string> rows;
  for (int d = 1; d <= 30; ++d) {
    char date[16];
    std::snprintf(date, sizeof date, "2026-11-%02d", d);
    for (int i = 0; i < 100; ++i) {
      const unsigned d_misses = d <= 25 ? 4 : (i % 10 == 0 ? 1 : 0);
      const unsigned k_misses = d <= 28 ? 0 : 3;
      rows.push_back(key_line(date, "Ana", "d", 20 - d_misses, d_misses, 200));
      rows.push_back(key_line(date, "Ana", "k", 20 - k_misses, k_misses, 200));
    }
  }
  auto newest_first = rows;
  std::reverse(newest_first.begin(), newest_first.end());
  for (const auto& [what, order] : {std::pair{"in order", rows}, {"newest first", newest_first}}) {
    SCOPED_TRACE(what);
    const fs::path root =
        temp_folder(std::string("class-key-order-") + (order == rows ? "a" : "b"));
    std::string keys = kKeyHeader;
    for (const auto& r : order) keys += r;
    append_text(root / "DRUXTIPK.CSV", keys);
    const auto s = stats::summarise_class({root}, december());
    ASSERT_EQ(s.learners.size(), 1u);
    EXPECT_EQ(s.learners[0].weak_keys, "k");
  }
}

// --- What the reader must never do -------------------------------------

bool exists_no_follow(const fs::path& p) {
  return fs::exists(fs::symlink_status(p));
}

TEST(ClassSummary, ReadsOnlyFollowsNoLinkAndNeverBlocks) {
  const fs::path base = temp_folder("class-hostile");
  const fs::path root = base / "razred";
  const fs::path outside = base / "elsewhere";
  append_text(
      outside / "DRUXZGOD.CSV",
      kExerciseHeader + exercise_line("2026-12-01", "10:00:00", "DRUX", "Tuj", 1, 100, 1, 60, 100));
  append_text(
      root / "ana/DRUXZGOD.CSV",
      kExerciseHeader + exercise_line("2026-12-01", "10:00:00", "DRUX", "Ana", 1, 100, 1, 60, 100));
  // A learner's folder that is a link out, a record that is a link out, a
  // FIFO where a record belongs, and a second name of Ana's file.
  fs::create_directory_symlink(outside, root / "link-folder");
  fs::create_directories(root / "mallory");
  fs::create_symlink(outside / "DRUXZGOD.CSV", root / "mallory/DRUXZGOD.CSV");
  fs::create_directories(root / "fifo");
  ASSERT_EQ(::mkfifo((root / "fifo/DRUXZGOD.CSV").c_str(), 0644), 0);
  fs::create_directories(root / "twin");
  fs::create_hard_link(root / "ana/DRUXZGOD.CSV", root / "twin/druxzgod.csv");

  const auto tree = [&] {
    std::vector<std::pair<std::string, fs::file_time_type>> entries;
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
         ++it) {
      std::error_code ec;
      const auto when = fs::is_symlink(it->symlink_status()) ? fs::file_time_type{}
                                                             : fs::last_write_time(it->path(), ec);
      entries.emplace_back(it->path().string(), when);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  const auto before = tree();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stats::ClassSummary s;
  std::thread reader([&] { s = stats::summarise_class({root}, december()); });
  // A FIFO opened for reading without O_NONBLOCK waits for a writer for ever.
  for (int i = 0; i < 500 && reader.joinable(); ++i) {
    if (s.files > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reader.join();
  ASSERT_EQ(s.learners.size(), 1u);
  EXPECT_EQ(s.learners[0].name, "Ana");
  EXPECT_EQ(s.learners[0].exercises, 1);  // the second name of her file read once
  EXPECT_EQ(s.files, 1);
  EXPECT_EQ(tree(), before);
  EXPECT_TRUE(exists_no_follow(root / "mallory/DRUXZGOD.CSV"));
}

TEST(ClassSummary, FoldersThatCannotBeReadAreNamed) {
  const fs::path root = temp_folder("class-unreadable");
  const auto s = stats::summarise_class({root / "missing"}, december());
  ASSERT_EQ(s.unreadable.size(), 1u);
  EXPECT_EQ(s.unreadable[0].path, root / "missing");
  EXPECT_TRUE(s.learners.empty());
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  fs::create_directories(root / "closed");
  append_text(root / "open/DRUXZGOD.CSV", kExerciseHeader);
  fs::permissions(root / "closed", fs::perms::none);
  const auto t = stats::summarise_class({root}, december());
  fs::permissions(root / "closed", fs::perms::owner_all);
  ASSERT_EQ(t.unreadable.size(), 1u);
  EXPECT_EQ(t.unreadable[0].path, root / "closed");
}

}  // namespace
}  // namespace drux::test
