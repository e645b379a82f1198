// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/startup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/attributes.h"
#include "console/console.h"
#include "content/exercise_file.h"
#include "platform/account.h"
#include "platform/charset.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "programs/profiles.h"
#include "session/engine.h"
#include "session/exercise_screen.h"
#include "session/session_loop.h"
#include "stats/history.h"
#include "stats/targets.h"

namespace drux::programs {
namespace {

// Takes a program from its command line to its exit status. run_program first lets answer_usage
// deal with the requests that need no screen, then builds the console and the engine, fills the
// engine from the environment and passes it to run_engine. That loads the exercises, shows title,
// login, status line and first exercise, runs the session and closes with this banner. The steps
// share the engine and the console's current window and colours, so their order matters: text
// lands in whatever window and attribute were set last.
constexpr std::array<std::string_view, 15> kClosingBanner = {
    "╔══════════════════════════════════════════════════════════════════════════╗"_cp,
    "║                                                                          ║"_cp,
    "║    ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄    ║"_cp,
    "║      █   █  ███      ████ █   █ ███ ████  █████ █   █   ███ █████ █      ║"_cp,
    "║      ██  █ █   █    █     █   █  █  █   █ █     ██  █    █  █     █      ║"_cp,
    "║      █ █ █ █   █    █     █   █  █  █   █ █     █ █ █    █  █     █      ║"_cp,
    "║      █  ██ █████     ███  █   █  █  █   █ ████  █  ██    █  ████  █      ║"_cp,
    "║      █   █ █   █        █  █ █   █  █   █ █     █   █    █  █     █      ║"_cp,
    "║      █   █ █   █        █  █ █   █  █   █ █     █   █ █  █  █            ║"_cp,
    "║      █   █ █   █    ████    █   ███ ████  █████ █   █  ██   █████ █      ║"_cp,
    "║    ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀    ║"_cp,
    "║                                                                          ║"_cp,
    "║      Vadi vsak dan po malem: prsti si zapomnijo pot do vsake tipke.      ║"_cp,
    "║                                                                          ║"_cp,
    "╚══════════════════════════════════════════════════════════════════════════╝"_cp};

// Gives an empty string when there is no argument, so a caller can compare the result without
// looking at argc first.
std::string lower_first_argument(int argc, char** argv) {
  if (argc < 2) return {};
  std::string arg = argv[1];
  // The cast to unsigned char is needed: a byte above 127 may be a negative char, and tolower is
  // undefined for negative values other than EOF.
  for (char& c : arg) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return arg;
}

}  // namespace

bool usage_requested(int argc, char** argv) {
  auto arg = lower_first_argument(argc, argv);
  return arg == "/?" || arg == "/h";
}

// The usage test ignores case, while --help and --version must match exactly. Everything else,
// such as 50 or --HELP, starts the program.
Request command_request(int argc, char** argv) {
  if (usage_requested(argc, argv)) return Request::kUsage;
  if (argc < 2) return Request::kRun;
  const std::string_view arg = argv[1];
  if (arg == "--help") return Request::kHelp;
  if (arg == "--version") return Request::kVersion;
  return Request::kRun;
}

std::string help_text(const session::Profile& p) {
  const std::string_view name = p.command;
  std::string t = "Uporaba: ";
  t += name;
  t += " [ŠTEVILKA]\n         "_cp;
  t += name;
  t += " '/?'\n         ";
  t += name;
  t += " --help | --version\n\n";
  t += p.about;
  t += "\n\n  ŠTEVILKA    začni pri vaji s to številko (na primer "_cp;
  t += name;
  // Adjoining literals are joined before their suffix applies, so the single _cp after the last
  // one converts this whole block.
  t += " 50)\n"
       "  /? ali /h   izpiši vrstico z zagonom programa (v lupini v narekovajih: '/?')\n"
       "  --help      izpiši to pomoč\n"
       "  --version   izpiši različico\n\n"
       "Program teče v terminalu z vsaj 80 × 25 znaki. Pogone, pregledovalnik\n"
       "statistike, zapis o napredku in ciljni delež napak določajo spremenljivke\n"
       "DRUX_DRIVE_A, DRUX_DRIVE_C, DRUX_VIEWER, DRUX_HISTORY in DRUX_ERROR_TARGET;\n"
       "vse o njih pove man "_cp;
  t += name;
  t += ".\n";
  return t;
}

std::string version_text(const session::Profile& p) {
  std::string t(p.command);
  // DRUX_VERSION has to be a string literal macro, because it is joined to its neighbours at
  // compile time.
  t += " " DRUX_VERSION
       "\n"
       "Copyright (C) 2026 drux maintainers\n";
  t += "Licenca GPLv3+: GNU GPL različica 3 ali poznejša <https://gnu.org/licenses/gpl.html>.\n"
       "To je prosto programje: lahko ga spreminjate in razširjate naprej.\n"
       "Ni NOBENEGA JAMSTVA, kolikor to dopušča zakon.\n"_cp;
  return t;
}

// True means the request has been met and the program should end without opening a console; kRun
// prints nothing and answers false.
bool answer_usage(const session::Profile& profile, int argc, char** argv) {
  switch (command_request(argc, argv)) {
    case Request::kUsage:
      // The temporary string supplies the terminating zero that %s needs and lives until printf
      // returns. This line goes out as stored, while the help and version texts are encoded for
      // the locale first.
      std::printf("\r\n%s\r\n\n", std::string(profile.usage_line).c_str());
      break;
    case Request::kHelp:
      std::fputs(platform::encode(platform::locale_charset(), help_text(profile)).c_str(), stdout);
      break;
    case Request::kVersion:
      std::fputs(platform::encode(platform::locale_charset(), version_text(profile)).c_str(),
                 stdout);
      break;
    case Request::kRun: return false;
  }
  std::fflush(stdout);
  return true;
}

namespace {

// The number as the C library's atoi reads it: leading blanks, a sign,
// digits up to the first other character. Beyond the 16-bit range it is no
// exercise number at all.
long command_line_number(const std::string& arg) {
  // Given " -12x", the scan skips the blank, takes the sign, reads 1 and 2 and stops at x, which
  // gives -12. Text without leading digits gives 0.
  std::size_t i = 0;
  while (i < arg.size() && std::isspace(static_cast<unsigned char>(arg[i]))) ++i;
  bool negative = false;
  if (i < arg.size() && (arg[i] == '+' || arg[i] == '-')) negative = arg[i++] == '-';
  long value = 0;
  for (; i < arg.size() && std::isdigit(static_cast<unsigned char>(arg[i])); ++i) {
    value = value * 10 + (arg[i] - '0');
    // Tested after each digit, so value never exceeds 32767 * 10 + 9 and a long cannot overflow.
    // "40000" passes the limit at its fifth digit and gives 0; "-32768" gives 0 too, as the sign
    // is applied only at the end.
    if (value > 32767) return 0;
  }
  return negative ? -value : value;
}

// Only ENTER logs the learner in. Any other end of the input leaves the placeholder name that
// run_engine stored beforehand.
void show_title_and_login(session::Engine& e) {
  auto& con = e.con;
  con.set_window(1, 1, 80, 25);
  con.set_attribute(console::kBlackOnGrey);
  con.clear_window();
  con.set_window(60, 1, 80, 1);
  e.system_date = con.read_system_date();
  con.put_formatted("%02d.%02d.%04d", e.system_date.day, e.system_date.month, e.system_date.year);
  con.draw_double_frame(3, 2, 78, 22, console::kGreyOnBlack, false);
  con.set_window(5, 3, 80, 25);
  con.set_attribute(console::kBlinkingCyanOnBlack);
  for (auto row : e.profile.logo) {
    con.put_string(row);
    con.put_string("\r\n");
  }
  con.set_attribute(console::kWhiteOnBlack);
  // Byte 0xCD is the double horizontal line of code page 852. From column 5 the 72 of them reach
  // column 76, inside the frame's right edge at 78.
  con.put_string(std::string(72, '\xCD'));
  con.put_string("\r\n");
  con.set_attribute(console::kCyanOnBlack);
  for (auto row : e.profile.subtitle) {
    con.put_string(row);
    con.put_string("\r\n");
  }
  con.draw_single_frame(52, 3, 76, 11, con.colours().title, false);
  con.set_window(53, 4, 76, 11);
  con.put_string(e.profile.version_line);
  // goto_xy counts from the window's corner, so this is column 53, row 8 of the screen. The 23
  // dashes then fill columns 53 to 75, between the frame's sides at 52 and 76.
  con.goto_xy(1, 5);
  con.put_string(std::string(23, '-'));
  con.set_attribute(console::kBlackOnGrey);
  con.set_window(5, 24, 80, 24);
  con.put_string("Uporabnik prijavi se!   (ESC=brez prijave) "_cp);
  // The prompt's 43 characters start at column 5 and end at 47, so the input field opens at 48.
  // These are screen coordinates, not window ones; change them together with the prompt.
  if (con.input_line(48, 24, 27, console::kYellowOnBlack, false, true) == keys::kEnter) {
    e.user_name = con.input_buffer().text();
    e.logged_in = true;
  }
}

// The text is a printf format, so a percent sign added to it must be doubled.
void show_status_line(console::Console& con, session::WorkMode mode) {
  con.set_window(1, 1, 80, 1);
  con.set_attribute(con.colours().status);
  con.clear_window();
  con.put_formatted(
      " ESC=izhod  F1=pomoč  F6=statistika  F7=način dela  F10=dalje     VAJA=     N=%1d"_cp
          .c_str(),
      session::number_of(mode));
}

void show_closing_banner(console::Console& con) {
  con.set_window(3, 2, 80, 25);
  for (auto row : kClosingBanner) {
    con.put_string(row);
    con.put_string("\r\n");
  }
}

// Waits without looking at keys; a key typed meanwhile ends the program
// with status 1.
void wait_seconds(console::Console& con, double seconds) {
  const std::uint32_t start = con.ticks();
  // The elapsed time is worked out from start on each round, so a sleep that ends early is
  // followed by another instead of shortening the wait.
  while ((con.ticks() - start) / stats::kTicksPerSecond < seconds) {
    double left = seconds - (con.ticks() - start) / stats::kTicksPerSecond;
    // Rounds to the nearest millisecond but sleeps at least 1: with 0.0003 s left, 0.3 + 0.5 is
    // cut to 0, and the loop would spin without sleeping.
    con.sleep_ms(std::max(1, static_cast<int>(left * 1000.0 + 0.5)));
  }
  // The cursor is shown here because terminate does not return, so the cursor_show in run_engine
  // would not be reached.
  if (con.key_waiting() && con.read_key() > 0) {
    con.cursor_show();
    con.backend().terminate(1, {});
  }
}

}  // namespace

int run_program(const session::Profile& profile, platform::Backend& backend, int argc,
                char** argv) {
  if (answer_usage(profile, argc, argv)) return 0;
  console::Console con(backend);
  // The engine keeps references to con and profile. con is declared first so that it outlives the
  // engine.
  session::Engine e(con, profile);
  e.drives = platform::DriveMap::from_environment();
  // Lists the statistics files of all four programs, not just that of the running one.
  for (const auto* p : {&drux_profile(), &drux2_profile(), &molvkor_profile(), &molva_profile()})
    e.drives.kept_files.emplace_back(p->stats.statistics_file);
  // The learner's record is statistics too.
  for (const auto name : {stats::kExerciseHistoryName, stats::kKeyHistoryName})
    e.drives.kept_files.emplace_back(name);
  // An unset variable gives a null pointer, which must not be assigned to a string. viewer_program
  // then stays empty, and that selects the built-in pager.
  if (const char* viewer = std::getenv("DRUX_VIEWER")) e.viewer_program = viewer;
  e.history_on = stats::history_enabled(std::getenv("DRUX_HISTORY"));
  e.account = platform::account_name();
  e.error_target = stats::error_target(std::getenv("DRUX_ERROR_TARGET"));
  return run_engine(e, argc, argv);
}

int run_engine(session::Engine& e, int argc, char** argv) {
  auto& con = e.con;
  const auto& profile = e.profile;
  e.user_name = "* neprijavljen uporabnik *"_cp;
  // The set must exist before the command line's number is looked up in it.
  e.set = profile.make_exercises();

  if (argc > 1) {
    // A number for which the set has no exercise gives an empty result and falls back to exercise
    // 1. Without an argument the position keeps its initial value.
    const auto number = content::exercise_from_shown_number(
        e.set, command_line_number(lower_first_argument(argc, argv)));
    e.position.exercise = number.value_or(1);
  }
  con.display_init();
  con.set_background(console::kWhite);
  con.set_window(1, 1, 80, 25);
  con.clear_window();
  show_title_and_login(e);
  show_status_line(con, e.work_mode);
  if (profile.picks_exercise_file) {
    con.set_window(1, 2, 80, 25);
    con.set_attribute(console::kWhiteOnBlue);
    con.clear_window();
    e.exercise_file = content::choose_exercise_file(con, e.drives);
    // The message stays until a key: cleared at once, it would leave the
    // learner on placeholder exercises with no word why.
    if (e.exercise_file && !content::load_exercise_file(con, e.drives, *e.exercise_file, e.set))
      con.read_key();
  }
  con.set_window(1, 2, 80, 25);
  con.set_attribute(console::kWhiteOnBlack);
  con.clear_window();
  // Comes after the file has been loaded, which may change the set the position refers to, and
  // before the screen is drawn from that position.
  content::move_to_exercise(e.set, e.position, e.position.exercise);
  session::show_exercise_screen(e);
  con.cursor_hide();
  session::run_session(e, 1, 21, session::kLineWidth, con.colours().text, true);

  con.display_restore();
  con.set_background(console::kWhite);
  if (con.display_is_monochrome())
    con.set_attribute(console::kYellowOnBlack);
  else
    con.set_foreground(console::kBlue);
  show_closing_banner(con);
  wait_seconds(con, 0.75);
  con.cursor_show();
  con.set_attribute(console::kGreyOnBlack);
  con.present();
  // The learner was told on the screen and is told again on stderr; the
  // status says it too, as for any write that failed.
  return e.history_failure_told ? 1 : 0;
}

}  // namespace drux::programs
