// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace drux::platform {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; the tests pass
  // literals. The old value is copied before setenv can overwrite it.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which the destructor must tell from a variable set
  // to an empty string: the first is unset again, the second restored.
  std::optional<std::string> old_;
};

struct Drives : ::testing::Test {
  // The process number keeps test programs that run at the same time out of each other's folders.
  fs::path tmp = fs::temp_directory_path() / ("drux-drives-" + std::to_string(getpid()));
  fs::path c = tmp / "c";
  DriveMap map;
  fs::path cwd_before = fs::current_path();

  void SetUp() override {
    fs::create_directories(c / "ZVK" / "Vaje");
    std::ofstream(c / "ZVK" / "Vaje" / "prva.txt") << "x";
    std::ofstream(c / "\xc4\x8drke.txt") << "x";  // črke.txt
    map.roots['C'] = c;
  }
  void TearDown() override {
    // The current folder belongs to the whole process, so it is put back before the tree that may
    // contain it is removed.
    fs::current_path(cwd_before);
    fs::remove_all(tmp);
  }
};

TEST_F(Drives, DosPathsMapToHostPaths) {
  fs::create_directories(c / "ZVK" / "Vaje" / "SUB");
  // The relative cases start from here: vaje\prva.txt has no drive and is looked up below ZVK,
  // without regard to case.
  fs::current_path(c / "ZVK");
  const fs::path vaje = c / "ZVK" / "Vaje";
  struct Case {
    const char* dos;
    fs::path host;
  } cases[] = {
      {"C:\\ZVK\\VAJE\\PRVA.TXT", vaje / "prva.txt"},  // case-insensitive, every level
      {"c:\\zvk\\vaje\\prva.txt", vaje / "prva.txt"},
      {"C:/ZVK/VAJE/PRVA.TXT", vaje / "prva.txt"},
      {"C:\\ZVK\\VAJE\\NOVA.TXT", vaje / "NOVA.TXT"},  // a new file keeps its name
      {"C:\\NI\\TAM.TXT", c / "NI" / "TAM.TXT"},       // nor does a missing folder match
      {"C:\\\xac"
       "RKE.TXT",
       c / "\xc4\x8drke.txt"},  // ČRKE in code page 852
      {"C:\\", c},
      {"C:", c},
      {"C:\\..\\..\\ZVK", c / "ZVK"},  // never above the root
      {"C:\\ZVK\\..\\..\\..\\x", c / "x"},
      {"C:\\ZVK\\.\\VAJE\\SUB\\..\\PRVA.TXT", vaje / "prva.txt"},
      {"vaje\\prva.txt", vaje / "prva.txt"},  // relative to the current folder
      {"..\\zvk\\VAJE", vaje},
      {".", c / "ZVK"},
  };
  for (const auto& k : cases) {
    auto got = map.resolve(k.dos);
    ASSERT_TRUE(got) << k.dos;
    // Both sides are normalised, so the comparison is about the place a path leads to and not
    // about how its dots are spelt.
    EXPECT_EQ(got->lexically_normal(), k.host.lexically_normal()) << k.dos;
  }
}

TEST_F(Drives, UnmappedDriveHasNoPath) {
  EXPECT_FALSE(map.resolve("Q:\\X.TXT"));
  // The fixture maps C alone, so even A has no path here.
  EXPECT_FALSE(map.resolve("A:\\DRUXSTA.TXT"));
}

TEST_F(Drives, EnvironmentNamesDrivesAndDefaultsFollowXdg) {
  ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").string());
  ScopedEnv b("DRUX_DRIVE_B", (tmp / "bee").string());
  // An empty value counts as not set: A gets its default below the XDG data folder, while B, which
  // has a value, takes that as it is.
  ScopedEnv noa("DRUX_DRIVE_A", "");
  ScopedEnv noc("DRUX_DRIVE_C", "");
  auto m = DriveMap::from_environment();
  EXPECT_EQ(m.roots.at('A'), tmp / "xdg" / "drux" / "A");
  EXPECT_EQ(m.roots.at('B'), tmp / "bee");
  ASSERT_TRUE(m.roots.count('C'));
#ifdef DRUX_SOURCE_TREE_DATA
  // The bundled drive holds the exercises folder, from the build tree too.
  EXPECT_TRUE(fs::is_directory(m.roots.at('C') / "ZVK" / "VAJE")) << m.roots.at('C');
#endif
  EXPECT_FALSE(m.roots.count('D'));
  {
    // Hides the empty value set above until the block ends, when the destructor brings it back.
    ScopedEnv a("DRUX_DRIVE_A", (tmp / "disk").string());
    EXPECT_EQ(DriveMap::from_environment().roots.at('A'), tmp / "disk");
  }
  {
    ScopedEnv no_xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", (tmp / "home").string());
    EXPECT_EQ(DriveMap::from_environment().roots.at('A'),
              tmp / "home" / ".local" / "share" / "drux" / "A");
  }
}

// The school's folder of exercise files and the learner's, which are no
// drives: listed beside drive C's.
TEST_F(Drives, TheExerciseFoldersBesideDriveCFollowTheEnvironment) {
  const struct {
    const char *school, *xdg;
    std::vector<fs::path> folders;
  } cases[] = {
      {"", "", {"/etc/drux/vaje", tmp / "home/.local/share/drux/vaje"}},
      {"", "relative", {"/etc/drux/vaje", tmp / "home/.local/share/drux/vaje"}},
      {"/srv/sola/", "/x/data", {"/srv/sola", "/x/data/drux/vaje"}},
  };
  ScopedEnv home("HOME", (tmp / "home").string());
  for (const auto& c : cases) {
    ScopedEnv school("DRUX_SCHOOL_EXERCISES", c.school);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DriveMap::from_environment().exercise_folders, c.folders) << c.school << c.xdg;
  }
  // Not a drive: no DOS path reaches it.
  EXPECT_EQ(DriveMap::from_environment().roots.count('S'), 0u);
}

TEST_F(Drives, OnlyTheDefaultDriveAFolderIsMadeWhenWritten) {
  ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").string());
  ScopedEnv a("DRUX_DRIVE_A", "");
  const auto m = DriveMap::from_environment();
  const fs::path root = tmp / "xdg" / "drux" / "A";
  const auto file = m.resolve("A:\\DRUXSTA.TXT");
  ASSERT_TRUE(file);
  // Resolving a name makes nothing on disk; the folder appears only with prepare_to_write.
  EXPECT_FALSE(fs::exists(root));
  m.prepare_to_write(*file);
  EXPECT_TRUE(fs::is_directory(root));

  // A folder inside the drive is not made: the name is wrong, as on DOS.
  m.prepare_to_write(*m.resolve("A:\\MAPA\\IZDELEK.TXT"));
  EXPECT_FALSE(fs::exists(root / "MAPA"));
  m.prepare_to_write(tmp / "elsewhere" / "f.txt");
  EXPECT_FALSE(fs::exists(tmp / "elsewhere"));
}

TEST_F(Drives, ANamedDriveAFolderMustExist) {
  ScopedEnv a("DRUX_DRIVE_A", (tmp / "missing").string());
  const auto m = DriveMap::from_environment();
  // A folder named by the variable is not listed for making, so prepare_to_write leaves it
  // missing.
  EXPECT_TRUE(m.made_when_written.empty());
  m.prepare_to_write(*m.resolve("A:\\DRUXSTA.TXT"));
  EXPECT_FALSE(fs::exists(tmp / "missing"));
}

}  // namespace
}  // namespace drux::platform

namespace drux::platform {
namespace {

// A name with a drive letter passes unchanged. Others get the drive and exactly one backslash, and
// a climb such as ..\..\x is kept as written, since it is resolve that stops at the root.
TEST_F(Drives, ANameWithoutADriveIsOnDriveA) {
  const struct {
    const char* dos;
    const char* on_a;
  } cases[] = {
      {"x.txt", "A:\\x.txt"},     {"\\x.txt", "A:\\x.txt"}, {"..\\..\\x", "A:\\..\\..\\x"},
      {"C:\\x.txt", "C:\\x.txt"}, {"b:x", "b:x"},           {"", "A:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(DriveMap::on_drive(c.dos, 'A'), c.on_a) << c.dos;
}

// What the learner may not write: any spelling, link or climb that leads to
// a statistics file, and anything on drive C.
TEST_F(Drives, StatisticsFilesAndDriveCAreNotWritten) {
  const fs::path a = tmp / "a";
  fs::create_directories(a / "MAPA");
  map.roots['A'] = a;
  map.kept_files = {"A:\\DRUXSTA.TXT", "A:\\MOLVASTA.TXT"};
  // One kept file exists and the other does not, so the refusal is tried with and without a file
  // on disk; the link can only be recognised by where it leads.
  std::ofstream(a / "MOLVASTA.TXT") << "x";
  fs::create_symlink(a / "MOLVASTA.TXT", a / "link.txt");
  using R = DriveMap::Refusal;
  const struct {
    const char* dos;
    R refusal;
  } cases[] = {
      {"A:\\druxsta.txt", R::kKeptFile},  // not there yet, any case
      {"A:\\MAPA\\..\\..\\molvasta.TXT", R::kKeptFile},
      {"A:\\link.txt", R::kKeptFile},
      {"C:\\ZVK\\VAJE\\PRVA.TXT", R::kReadOnlyDrive},
      {"C:\\NOVA.TXT", R::kReadOnlyDrive},
      {"A:\\MAPA\\IZDELEK.TXT", R::kNone},
      {"A:\\DRUXSTA.TX", R::kNone},
      {"D:\\X.TXT", R::kNone},  // unmapped: it cannot be opened anyway
  };
  // MAPA\..\..\molvasta.TXT climbs past the root, stays there and so names the kept file.
  // DRUXSTA.TX is one letter short and is allowed: whole names are compared, not beginnings.
  for (const auto& c : cases) EXPECT_EQ(map.refuse_to_write(c.dos), c.refusal) << c.dos;
}

}  // namespace
}  // namespace drux::platform
