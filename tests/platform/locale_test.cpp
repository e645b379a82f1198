// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/charset.h"

namespace drux::platform {
namespace {

// Checks how the character set is chosen from the environment, and when UTF-8 replaces what was
// asked for. The bare rule is tested by direct calls. The whole choice runs in a forked child with
// given locale variables, which sends the result and its LC_ALL and LC_CTYPE afterwards back
// through a pipe as one line. As the outcome depends on the locales a system has, the tests skip
// where it has the wrong ones or cannot make them.
TEST(Locale, OnlyAMissingOrPlainCLocaleGivesWayToUtf8) {
  const struct {
    bool loaded;
    const char* name;
    bool coerce;
  } cases[] = {
      {false, "", true},  // named, not installed
      {true, "C", true},  // LC_ALL=C, or nothing set
      {true, "POSIX", true},
      {true, "C.UTF-8", false},
      {true, "sl_SI.UTF-8", false},
      {true, "sl_SI.ISO-8859-2", false},  // its letters show as themselves
      {true, "de_DE.ISO-8859-1", false},  // what the terminal shows: refused, not overridden
  };
  for (const auto& c : cases) EXPECT_EQ(coerce_to_utf8(c.loaded, c.name), c.coerce) << c.name;
}

struct Outcome {
  LocaleChoice choice;
  // Empty stands for unset as well; the line from the child does not tell them apart.
  std::string child_lc_all, child_lc_ctype;
};

// choose_locale() under an environment of its own, in a child process, since
// it sets the locale and the environment of the process it runs in.
Outcome choose_under(const char* lc_all, const char* lc_ctype, const char* lang,
                     const char* locpath = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // A null value removes the variable, so the test runner's own setting of these four does not
    // leak into the choice.
    for (auto [name, value] : {std::pair{"LC_ALL", lc_all},
                               {"LC_CTYPE", lc_ctype},
                               {"LANG", lang},
                               {"LOCPATH", locpath}})
      value ? setenv(name, value, 1) : unsetenv(name);
    const LocaleChoice c = choose_locale();
    // Read only after the choice, because what choose_locale() left in the environment is what a
    // program started later would inherit.
    const char* all = std::getenv("LC_ALL");
    const char* ctype = std::getenv("LC_CTYPE");
    // Five fields with bars between: charset number, asked name, three flag digits, LC_ALL,
    // LC_CTYPE. Flags of 110 mean missing and coerced, with no_utf8 off. The reader below must
    // take the fields in this order.
    const std::string line = std::to_string(static_cast<int>(c.charset)) + '|' + c.asked + '|' +
                             (c.missing ? '1' : '0') + (c.coerced ? '1' : '0') +
                             (c.no_utf8 ? '1' : '0') + '|' + (all ? all : "") + '|' +
                             (ctype ? ctype : "");
    [[maybe_unused]] auto n = write(fds[1], line.data(), line.size());
    _exit(0);
  }
  // While the parent held the write end open, the read loop would never see the end of the data.
  close(fds[1]);
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  Outcome o;
  auto field = [&got]() {
    auto bar = got.find('|');
    std::string f = got.substr(0, bar);
    got = bar == std::string::npos ? "" : got.substr(bar + 1);
    return f;
  };
  o.choice.charset = static_cast<Charset>(std::stoi(field()));
  o.choice.asked = field();
  const std::string flags = field();
  o.choice.missing = flags[0] == '1';
  o.choice.coerced = flags[1] == '1';
  o.choice.no_utf8 = flags[2] == '1';
  o.child_lc_all = field();
  o.child_lc_ctype = field();
  return o;
}

bool installed(const char* locale) {
  // Copied, since a later setlocale() may overwrite the string it returned.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const bool ok = std::setlocale(LC_CTYPE, locale) != nullptr;
  std::setlocale(LC_CTYPE, before.c_str());
  return ok;
}

TEST(Locale, AMissingOrCLocaleBecomesCUtf8AndTheChildrenAreToldSo) {
  if (!installed("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 here";
  // With it installed the name would load, and the rows that expect `missing` could not hold.
  if (installed("sl_SI.UTF-8")) GTEST_SKIP() << "sl_SI.UTF-8 is installed here";
  const struct {
    const char *lc_all, *lc_ctype, *lang;
    const char* asked;
    bool missing;
    // LC_ALL beats LC_CTYPE, which beats LANG, and that decides which one must change. With
    // LC_ALL=C only a new LC_ALL has an effect; with LANG alone set, LC_CTYPE is enough and LC_ALL
    // stays unset.
    const char *child_lc_all, *child_lc_ctype;
  } cases[] = {
      // An SSH client forwarding its own locale to a server without it.
      {nullptr, nullptr, "sl_SI.UTF-8", "sl_SI.UTF-8", true, "", "C.UTF-8"},
      {nullptr, "sl_SI.UTF-8", "C.UTF-8", "sl_SI.UTF-8", true, "", "C.UTF-8"},
      {"C", nullptr, "sl_SI.UTF-8", "C", false, "C.UTF-8", ""},
      {"POSIX", nullptr, nullptr, "POSIX", false, "C.UTF-8", ""},
      {nullptr, nullptr, nullptr, "C", false, "", "C.UTF-8"},
  };
  for (const auto& c : cases) {
    const Outcome o = choose_under(c.lc_all, c.lc_ctype, c.lang);
    EXPECT_EQ(o.choice.charset, Charset::kUtf8) << c.asked;
    EXPECT_EQ(o.choice.asked, c.asked);
    EXPECT_EQ(o.choice.missing, c.missing) << c.asked;
    EXPECT_TRUE(o.choice.coerced) << c.asked;
    EXPECT_FALSE(o.choice.no_utf8) << c.asked;
    EXPECT_EQ(o.child_lc_all, c.child_lc_all) << c.asked;
    EXPECT_EQ(o.child_lc_ctype, c.child_lc_ctype ? c.child_lc_ctype : "") << c.asked;
  }
}

// Locales of single-byte sets, made for the test where the system has the
// sources (localedef); an installed one would do as well.
struct MadeLocales : ::testing::Test {
  // The process id keeps runs side by side out of each other's folder.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("drux-locales-" + std::to_string(getpid()));
  // Runs after a skip or a failure too; a folder that was never made is no error.
  void TearDown() override { std::filesystem::remove_all(folder); }
  bool make(const char* source, const char* charmap, const std::string& name) {
    std::filesystem::create_directories(folder);
    const std::string command = std::string("localedef -i ") + source + " -f " + charmap + " " +
                                (folder / name).string() + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(folder / name);
  }
};

TEST_F(MadeLocales, ALocaleThatLoadsStaysAsItIs) {
  const struct {
    const char *source, *charmap, *name;
    Charset set;
  } cases[] = {
      {"sl_SI", "ISO-8859-2", "sl_SI.ISO-8859-2", Charset::kLatin2},
      {"sl_SI", "CP1250", "sl_SI.CP1250", Charset::kCp1250},
      // Another alphabet's set is what the terminal shows: kept, and refused
      // later, not overridden with UTF-8.
      {"de_DE", "ISO-8859-1", "de_DE.ISO-8859-1", Charset::kAscii},
  };
  for (const auto& c : cases) {
    // Ends the whole test, so the sets after this one are not tried either.
    if (!make(c.source, c.charmap, c.name)) GTEST_SKIP() << "localedef cannot make " << c.name;
    for (bool all : {true, false}) {
      // LOCPATH makes the C library look in this folder. The name goes in by LC_ALL in one pass
      // and by LANG in the other, and the choice must leave LC_ALL and LC_CTYPE as they were.
      const Outcome o = all ? choose_under(c.name, nullptr, nullptr, folder.c_str())
                            : choose_under(nullptr, nullptr, c.name, folder.c_str());
      EXPECT_EQ(o.choice.charset, c.set) << c.name;
      EXPECT_FALSE(o.choice.coerced) << c.name;
      EXPECT_FALSE(o.choice.missing) << c.name;
      EXPECT_FALSE(o.choice.no_utf8) << c.name;
      EXPECT_EQ(o.choice.asked, c.name);
      EXPECT_EQ(o.child_lc_all, all ? c.name : "");
      EXPECT_EQ(o.child_lc_ctype, "") << c.name;
    }
  }
}

}  // namespace
}  // namespace drux::platform
