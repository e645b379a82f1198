// SPDX-License-Identifier: GPL-3.0-or-later
// A whole program from the command line to the closing banner.
#include "programs/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "content/exercise_file_reader.h"
#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using namespace drux::keys;

// Runs the program with `args` (without the program name) on h; answers the
// exit status, or −1 when the key script ran out first.
int run(Harness& h, std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("prog")};
  for (auto& a : args) argv.push_back(a.data());
  h.backend.keep_history(true);
  try {
    return programs::run_engine(h.e, static_cast<int>(argv.size()), argv.data());
  } catch (const platform::ScriptExhausted&) {
    return -1;
  } catch (const platform::ProgramExit& exit) {
    return exit.status;
  }
}

TEST(Startup, CommandLineNumberChoosesTheFirstExercise) {
  struct Case {
    const session::Profile& profile;
    const char* arg;
    int exercise;  // course-local number on screen
    const char* shown;
  } cases[] = {
      {programs::drux_profile(), "201", 201, "201"},
      {programs::drux_profile(), "202", 1, "001"},
      {programs::drux_profile(), "/x", 1, "001"},
      {programs::drux_profile(), "  +50", 50, "050"},
      {programs::drux_profile(), "99999999", 1, "001"},
      {programs::drux2_profile(), "201", 1, "201"},
      {programs::drux2_profile(), "250", 50, "250"},
      {programs::drux2_profile(), "200", 1, "201"},
      {programs::drux2_profile(), "337", 1, "201"},
      {programs::molva_profile(), "100", 100, "100"},
  };
  for (const auto& c : cases) {
    Harness h{c.profile};
    h.backend.push_key(kEsc);                                     // skips the login
    if (c.profile.picks_exercise_file) h.backend.push_key(kEsc);  // and the file picker
    EXPECT_EQ(run(h, {c.arg}), -1);
    EXPECT_EQ(h.e.position.exercise, c.exercise) << c.arg;
    EXPECT_EQ(h.text(72, 1, 3), c.shown) << c.arg;
  }
}

TEST(Startup, StatusLineAfterTheLogin) {
  Harness h;
  h.backend.push_key(kEsc);
  run(h, {});
  EXPECT_EQ(h.row(1),
            std::string(" ESC=izhod  F1=pomoč  F6=statistika  F7=način dela  F10=dalje     "
                        "VAJA=001  N=1 "_cp));
  EXPECT_EQ(h.attr(1, 1), 0x6F);
  EXPECT_EQ(h.e.user_name, std::string("* neprijavljen uporabnik *"));
}

TEST(Startup, LoginTakesTheNameOrAnEmptyOne) {
  for (std::string name : {"Špela", ""}) {
    Harness h;
    h.backend.push_text(cp852::from_utf8(name));
    h.backend.push_key(kEnter);
    run(h, {});
    EXPECT_EQ(h.e.user_name, cp852::from_utf8(name));
  }
}

TEST(Startup, TitleScreenShowsVersionAndLoginPrompt) {
  Harness h{programs::drux2_profile()};
  run(h, {});
  EXPECT_EQ(h.text(53, 4, 23), "Progr. DRUX2 2.del,V3.6");
  EXPECT_EQ(h.text(5, 24, 43), "Uporabnik prijavi se!   (ESC=brez prijave) ");
  EXPECT_EQ(h.text(60, 1, 10), "22.12.2026");
  EXPECT_EQ(h.attr(52, 3), 0x3E);
  EXPECT_EQ(h.attr(10, 4), 0x8B);
  EXPECT_EQ(h.attr(60, 1), 0x70);
  EXPECT_EQ(h.ch(3, 2), 0xC9);
  EXPECT_EQ(h.ch(78, 22), 0xBC);
  EXPECT_EQ(h.attr(3, 2), 0x07);
  EXPECT_EQ(h.text(4, 12, 74), " " + std::string(72, '\xCD') + " ");
  EXPECT_EQ(h.attr(5, 12), 0x0F);
  EXPECT_EQ(h.attr(5, 13), 0x0B);
  EXPECT_EQ(h.attr(5, 21), 0x0B);
  EXPECT_EQ(h.text(53, 8, 24), std::string(23, '-') + "\xB3");
  EXPECT_EQ(h.attr(47, 24), 0x70);
  for (int col = 48; col <= 76; ++col) EXPECT_EQ(h.attr(col, 24), 0x0E) << col;
  EXPECT_EQ(h.attr(77, 24), 0x70);
  EXPECT_EQ(h.backend.presented_cursor_column(), 48);
  EXPECT_EQ(h.backend.presented_cursor_row(), 24);
}

TEST(Startup, LeavingShowsTheClosingBannerAfterAWait) {
  for (bool mono : {false, true}) {
    Harness h;
    h.backend.set_monochrome(mono);
    h.backend.push_keys({kEsc, kEsc, 'd'});
    EXPECT_EQ(run(h, {}), 0);
    const auto& banner = h.backend.history().back();  // as the wait saw it
    auto at = [&](int col, int row) {
      return banner[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
    };
    EXPECT_EQ(at(3, 2).ch, 0xC9) << mono;  // ╔ … ╝ from (3, 2) to (78, 16)
    EXPECT_EQ(at(78, 16).ch, 0xBC) << mono;
    EXPECT_EQ(at(2, 2).ch, ' ') << mono;
    EXPECT_EQ(at(3, 17).ch, ' ') << mono;
    EXPECT_EQ(at(3, 2).attr, mono ? 0x0E : 0x71) << mono;
    EXPECT_EQ(at(1, 25).attr, 0x07) << mono;  // the start attribute, cleared before
    EXPECT_GE(h.backend.total_sleep_ms(), 750);
    EXPECT_TRUE(h.con.cursor_visible());
    EXPECT_EQ(h.con.attribute(), 0x07);
  }
}

TEST(Startup, AKeyDuringTheClosingWaitEndsWithStatusOne) {
  Harness h;
  h.backend.push_keys({kEsc, kEsc, 'd', 'x'});
  EXPECT_EQ(run(h, {}), 1);
  EXPECT_GE(h.backend.total_sleep_ms(), 750);
}

// A learner's record that could not be written is told on the screen, on
// stderr, and by the status at the end; the session itself goes on.
TEST(Startup, AHistoryThatCouldNotBeWrittenEndsWithStatus1) {
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    Harness h;
    const auto drive = temp_folder(writable ? "history-ok" : "history-bad");
    if (!writable) std::filesystem::create_directories(drive / "DRUXZGOD.CSV");
    h.e.drives.roots['A'] = drive;
    h.e.history_on = true;
    h.use_exercises({{"ab", "ba", "aa"}, {"cc", "dd", "ee"}});
    h.backend.push_key(kEsc);  // skips the login
    h.backend.push_keys({'a', 'b', kEnter, 'b', 'a', kEnter, 'a', 'a', kEnter, kEnter});
    h.backend.push_keys({kEsc, 'd'});
    // The exercises of the test: the profile's own would come back at start.
    h.profile.make_exercises = [] {
      return content::course_set({{"ab", "ba", "aa"}, {"cc", "dd", "ee"}}, 2, 0, {});
    };
    EXPECT_EQ(run(h, {}), writable ? 0 : 1);
    EXPECT_EQ(h.backend.exit_notes().size(), writable ? 0u : 1u);
    std::filesystem::remove_all(drive);
  }
}

// An exercise file that cannot be read is told on row 24, and the message
// stays until a key; that key is the message's, not the exercise's.
TEST(Startup, AnUnreadableExerciseFileIsToldUntilAKey) {
  const auto drive = temp_folder("unreadable");
  std::filesystem::create_directories(drive / "ZVK" / "VAJE");
  // A regular file by its type whose reading fails, even for root.
  std::filesystem::create_symlink("/proc/self/mem", drive / "ZVK" / "VAJE" / "SLABA.TXT");
  const std::string message =
      "NE MOREM ODPRETI DATOTEKE ZA FORMULE Z IMENOM>C:\\ZVK\\VAJE\\SLABA.TXT";
  {
    Harness h{programs::molvkor_profile()};
    h.e.drives.roots['C'] = drive;
    h.backend.push_keys({kEsc, kEnter});  // no login, the only file
    EXPECT_EQ(run(h, {}), -1);            // waiting for the key
    EXPECT_EQ(h.text(2, 24, static_cast<int>(message.size())), message);
  }
  {
    Harness h{programs::molvkor_profile()};
    h.e.drives.roots['C'] = drive;
    h.backend.push_keys({kEsc, kEnter, 'x'});
    EXPECT_EQ(run(h, {}), -1);  // in the session, on the placeholders
    EXPECT_NE(h.text(2, 24, 16), message.substr(0, 16));
    EXPECT_EQ(h.text(72, 1, 3), "001");
    EXPECT_EQ(h.e.set.line(2), content::placeholder_set().line(2));
    EXPECT_EQ(h.backend.keys_left(), 0u);
  }
  std::filesystem::remove_all(drive);
}

}  // namespace
}  // namespace drux::test
