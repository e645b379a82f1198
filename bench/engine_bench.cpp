// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine costs per keystroke in user space, without a terminal:
// the session loop on the headless backend with keys made up on the fly, so
// one benchmark iteration is a batch of keys through the same loop the
// programs run. The Writer variant adds the screen writer, which turns each
// frame into the bytes the terminal backend would write. Neither counts the
// kernel's part of a key (the pty's read and write, the wake-up, the caches
// refilled after the learner's pause), which is most of a key's cost in the
// pty benchmark; a key's cost there less these is that part.
//
// Besides the time, the loop benchmarks report how many cells change per
// key (counted in a separate pass, so the counting costs no time): that is
// what the terminal backend has to send, and it should stay at a handful.
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "content/exercise_set.h"
#include "platform/cp852.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/screen_writer.h"
#include "programs/profiles.h"
#include "session/editor.h"
#include "session/engine.h"
#include "session/exercise_screen.h"
#include "session/session_loop.h"
#include "session/statistics.h"
#include "stats/counters.h"
#include "stats/statistics_page.h"

namespace drux::bench {
namespace {

using platform::RowSet;
using platform::Screen;

// Keys come from a generator, a batch at a time: read_key ends the batch by
// throwing, as the headless backend does when its script runs out.
class BenchBackend : public platform::HeadlessBackend {
 public:
  std::function<int()> next_key;
  long keys_left = 0;
  bool count_cells = false;
  long changed_cells = 0;

  int read_key() override {
    if (keys_left <= 0) throw platform::ScriptExhausted();
    --keys_left;
    advance_ticks(2);  // about nine keys a second
    return next_key();
  }
  // The first `idle_polls` polls find no key (a page with a running clock
  // keeps refreshing meanwhile).
  long idle_polls = 0;
  bool key_waiting() override {
    if (idle_polls > 0) {
      --idle_polls;
      return false;
    }
    return keys_left > 0;
  }
  // The clock moves as the program sleeps, and the script never runs dry
  // during a sleep: keys come when they are asked for.
  void sleep_ms(int milliseconds) override {
    sleep_ticks_ += milliseconds * 18.2 / 1000.0;
    const auto whole = static_cast<std::uint32_t>(sleep_ticks_);
    advance_ticks(whole);
    sleep_ticks_ -= whole;
  }
  bool wait_for_key(int milliseconds) override {
    if (key_waiting()) return true;
    sleep_ms(milliseconds);
    return key_waiting();
  }
  // With a writer, each frame becomes bytes as on an xterm.
  std::unique_ptr<platform::ScreenWriter> writer;
  std::string bytes;
  long bytes_written = 0;

  void present(const Screen& screen, int cursor_column, int cursor_row, bool cursor_visible,
               RowSet changed_rows) override {
    if (writer) {
      bytes.clear();
      writer->frame(screen, cursor_column, cursor_row, cursor_visible, bytes, changed_rows);
      bytes_written += static_cast<long>(bytes.size());
      benchmark::DoNotOptimize(bytes.data());
    }
    if (count_cells) {
      const Screen& before = presented();
      for (std::size_t i = 0; i < screen.size(); ++i)
        if (!(screen[i] == before[i])) ++changed_cells;
    }
    HeadlessBackend::present(screen, cursor_column, cursor_row, cursor_visible, changed_rows);
  }

 private:
  double sleep_ticks_ = 0;
};

// Nine exercises of lines 60 to 76 characters long, with the Slovene
// letters (which are single bytes inside, but two on the wire).
std::vector<std::array<std::string, 3>> own_exercises() {
  static const char* const words[] = {
      "kaj", "je",     "šola",  "čaša", "žaba", "dež", "lesa",  "jaz",   "sem",  "doma",   "krava",
      "miš", "češnja", "žlica", "dan",  "noč",  "vas", "fižol", "jelša", "kolo", "sladek", "ježek"};
  std::vector<std::array<std::string, 3>> blocks;
  std::size_t w = 0;
  for (int ex = 0; ex < 9; ++ex) {
    std::array<std::string, 3> block;
    for (int l = 0; l < 3; ++l) {
      const std::size_t target = 60 + static_cast<std::size_t>((ex * 3 + l) * 7 % 17);
      std::string line;
      for (;;) {
        std::string word = cp852::from_utf8(words[w % std::size(words)]);
        if (line.size() + 1 + word.size() > target) break;
        if (!line.empty()) line += ' ';
        line += word;
        ++w;
      }
      block[static_cast<std::size_t>(l)] = line;
    }
    blocks.push_back(block);
  }
  return blocks;
}

// Never in the exercises above, so it is always a wrong key.
constexpr int kWrongKey = 'q';

struct Bench {
  BenchBackend backend;
  session::Profile profile = programs::drux_profile();
  console::Console con{backend};
  session::Engine e{con, profile};

  Bench() {
    e.user_name = "Ana";
    auto blocks = own_exercises();
    e.set = content::course_set(blocks, static_cast<int>(blocks.size()), 0, {});
    e.set.guide_stage[1] = 9;
    con.set_window(1, 2, 80, 25);
    con.set_attribute(0x0F);
    con.clear_window();
    session::show_exercise_screen(e);
    con.cursor_hide();
  }

  // `keys` keys through the session loop. The loop leaves by the exception,
  // so it must not be in a pop-up then: its frame is drawn unsaved.
  void run_keys(long keys) {
    backend.keys_left = keys;
    try {
      session::run_session(e, 1, 21, session::kLineWidth, con.colours().text, false);
    } catch (const platform::ScriptExhausted&) {
    }
  }

  void clear_line() { session::empty_line(e.ed); }

  const std::string& template_line() const { return e.set.line(e.position.template_line); }
  std::size_t typed() const { return e.ed.typed_line.size(); }

  int first_line_of_exercise() const { return content::first_line_of(e.set, e.position.exercise); }
};

// A course run as a learner types it: every line in full with a wrong key
// every 20 strokes, ENTER after each line, and ENTER on the statistics page
// after each exercise. One pass covers every exercise once, and ends where
// the next exercise starts.
std::vector<int> course_script(const content::ExerciseSet& set) {
  std::vector<int> keys;
  for (int ex = 0; ex < set.exercise_count; ++ex) {
    for (int l = 1; l <= set.lines_per_exercise; ++l) {
      for (char c : set.line(ex * set.lines_per_exercise + l)) {
        if ((keys.size() + 1) % 20 == 0)
          keys.push_back(static_cast<unsigned char>(c) == kWrongKey ? 'w' : kWrongKey);
        keys.push_back(static_cast<unsigned char>(c));
      }
      keys.push_back(keys::kEnter);
    }
    keys.push_back(keys::kEnter);  // leaves the statistics page
  }
  return keys;
}

void report(benchmark::State& state, long keys_per_iteration, double cells_per_key,
            double presents_per_key) {
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keys_per_iteration),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["cells/key"] = cells_per_key;
  state.counters["presents/key"] = presents_per_key;
}

// Runs `keys` keys once with the changed cells counted, untimed.
std::pair<double, double> count_pass(Bench& b, long keys) {
  b.backend.count_cells = true;
  b.backend.changed_cells = 0;
  const int presents = b.backend.presents();
  b.run_keys(keys);
  b.backend.count_cells = false;
  return {static_cast<double>(b.backend.changed_cells) / static_cast<double>(keys),
          static_cast<double>(b.backend.presents() - presents) / static_cast<double>(keys)};
}

constexpr long kBatch = 1000;

void BM_Loop_CorrectCharacter(benchmark::State& state) {
  Bench b;
  b.backend.next_key = [&b] {
    if (b.typed() >= b.template_line().size()) b.clear_line();  // never submits
    return static_cast<int>(static_cast<unsigned char>(b.template_line()[b.typed()]));
  };
  auto [cells, presents] = count_pass(b, kBatch);
  for (auto _ : state) b.run_keys(kBatch);
  report(state, kBatch, cells, presents);
}
BENCHMARK(BM_Loop_CorrectCharacter);

void BM_Loop_WrongCharacter(benchmark::State& state) {
  Bench b;
  b.backend.next_key = [] { return kWrongKey; };
  auto [cells, presents] = count_pass(b, kBatch);
  for (auto _ : state) b.run_keys(kBatch);
  report(state, kBatch, cells, presents);
}
BENCHMARK(BM_Loop_WrongCharacter);

// ENTER on a complete, correct line; the line is put back to the first one
// of the exercise each time, so the exercise never ends.
void BM_Loop_SubmitLine(benchmark::State& state) {
  Bench b;
  b.backend.next_key = [&b] {
    auto& e = b.e;
    const int first = b.first_line_of_exercise();
    e.position.template_line = first;
    e.position.line_of_exercise = 1;
    e.ed.typed_line = b.template_line();
    e.ed.cursor_index = static_cast<int>(b.typed());
    return keys::kEnter;
  };
  auto [cells, presents] = count_pass(b, kBatch);
  for (auto _ : state) b.run_keys(kBatch);
  report(state, kBatch, cells, presents);
}
BENCHMARK(BM_Loop_SubmitLine);

// Feeds the loop the course run over and over, the totals cleared at each
// pass so the table of completed exercises stays at nine rows; returns the
// keys of one pass.
long feed_course_run(Bench& b) {
  auto script = std::make_shared<const std::vector<int>>(course_script(b.e.set));
  auto next = std::make_shared<std::size_t>(0);
  b.backend.next_key = [&b, script, next] {
    if (*next == script->size()) *next = 0;
    if (*next == 0) stats::clear_totals(b.e.stats);
    return (*script)[(*next)++];
  };
  return static_cast<long>(script->size());
}

// The whole mix, statistics pages included.
void BM_Loop_CourseRun(benchmark::State& state) {
  Bench b;
  const long keys = feed_course_run(b);
  auto [cells, presents] = count_pass(b, keys);
  for (auto _ : state) b.run_keys(keys);
  report(state, keys, cells, presents);
  state.counters["keys/pass"] = static_cast<double>(keys);
}
BENCHMARK(BM_Loop_CourseRun);

platform::TerminalStrings xterm_strings() {
  auto number = [](int n) { return std::to_string(n); };
  platform::TerminalStrings t;
  t.cursor_to = [number](int r, int c) {
    return "\x1b[" + number(r + 1) + ";" + number(c + 1) + "H";
  };
  t.column_to = [number](int c) { return "\x1b[" + number(c + 1) + "G"; };
  t.foreground = [number](int n) {
    return n < 8 ? "\x1b[3" + number(n) + "m" : "\x1b[9" + number(n - 8) + "m";
  };
  t.background = [number](int n) { return "\x1b[4" + number(n % 8) + "m"; };
  t.reset = "\x1b(B\x1b[m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.reverse = "\x1b[7m";
  t.show_cursor = "\x1b[?12l\x1b[?25h";
  t.hide_cursor = "\x1b[?25l";
  t.clear = "\x1b[H\x1b[2J";
  t.cursor_save =
      "\x1b"
      "7";
  t.cursor_restore =
      "\x1b"
      "8";
  t.erase_cells = [number](int n) { return "\x1b[" + number(n) + "X"; };
  t.depth = platform::ColourDepth::kSixteen;
  return t;
}

// The same with the screen writer: the user-space part of a key in the
// terminal backend, the system calls aside.
void BM_Loop_CourseRun_Writer(benchmark::State& state) {
  Bench b;
  b.backend.writer = std::make_unique<platform::ScreenWriter>(xterm_strings());
  const long keys = feed_course_run(b);
  auto [cells, presents] = count_pass(b, keys);
  b.backend.bytes_written = 0;
  long passes = 0;
  for (auto _ : state) {
    b.run_keys(keys);
    ++passes;
  }
  report(state, keys, cells, presents);
  state.counters["keys/pass"] = static_cast<double>(keys);
  state.counters["bytes/key"] =
      static_cast<double>(b.backend.bytes_written) / static_cast<double>(keys * passes);
}
BENCHMARK(BM_Loop_CourseRun_Writer);

// The editor alone, without the loop's redraw and the present.
void BM_TypeCharacter_Correct(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    if (b.typed() >= b.template_line().size()) b.clear_line();
    session::type_character(b.e, static_cast<unsigned char>(b.template_line()[b.typed()]));
  }
}
BENCHMARK(BM_TypeCharacter_Correct);

void BM_TypeCharacter_Wrong(benchmark::State& state) {
  Bench b;
  for (auto _ : state) session::type_character(b.e, kWrongKey);
}
BENCHMARK(BM_TypeCharacter_Wrong);

void BM_SubmitLine(benchmark::State& state) {
  Bench b;
  auto& e = b.e;
  const int first = b.first_line_of_exercise();
  const std::string line = e.set.line(first);
  for (auto _ : state) {
    e.position.template_line = first;
    e.position.line_of_exercise = 1;
    e.ed.typed_line = line;
    e.ed.cursor_index = static_cast<int>(line.size());
    session::submit_line(e);
  }
}
BENCHMARK(BM_SubmitLine);

// The whole exercise screen: template window, keyboard picture of a stage,
// template line and clock.
void BM_DrawKeyboardGuide(benchmark::State& state) {
  Bench b;
  b.e.set.guide_stage[1] = static_cast<int>(state.range(0));
  for (auto _ : state) {
    session::show_exercise_screen(b.e);
    b.con.present();
  }
}
BENCHMARK(BM_DrawKeyboardGuide)->Arg(0)->Arg(1)->Arg(9)->Arg(20)->Arg(21);

void fill_records(Bench& b, int rows) {
  auto& s = b.e.stats;
  s.exercises_done = rows;
  s.total_strokes = rows * 220;
  s.total_errors = rows * 11;
  s.total_seconds = rows * 60.0;
  s.total_speed = 220.0;
  for (int r = 1; r <= rows && r <= stats::kMaxRecords; ++r) {
    s.records.exercise_number[static_cast<std::size_t>(r)] = r;
    s.records.speed[static_cast<std::size_t>(r)] = 150.0 + r;
    s.records.errors[static_cast<std::size_t>(r)] = r % 7;
  }
}

// The page as the saved copy draws it, with `rows` completed exercises in
// the table (one page holds 50).
void BM_StatisticsPage_Draw(benchmark::State& state) {
  Bench b;
  fill_records(b, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    stats::show_statistics(session::statistics_page(b.e), true);
    b.con.present();
  }
}
BENCHMARK(BM_StatisticsPage_Draw)->Arg(0)->Arg(12)->Arg(50);

// F6 in the middle of an exercise: the page over a saved screen, its
// running clock refreshed `range(0)` times (four a second) while no key
// waits, then the key that closes it and the screen given back. With 0
// refreshes this is the cost of opening and closing the page.
void BM_StatisticsPage_F6(benchmark::State& state) {
  Bench b;
  fill_records(b, 12);
  b.e.ed.typed_line = "kaj";
  b.e.ed.cursor_index = 3;
  b.e.stats.exercise_strokes = 3;
  b.backend.next_key = [] { return int{' '}; };
  const long refreshes = state.range(0);
  for (auto _ : state) {
    b.backend.keys_left = 1;
    b.backend.idle_polls = refreshes;
    stats::show_statistics(session::statistics_page(b.e), false);
  }
  if (refreshes > 0)
    state.counters["per_refresh"] = benchmark::Counter(
        static_cast<double>(refreshes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StatisticsPage_F6)->Arg(0)->Arg(240);

}  // namespace
}  // namespace drux::bench

BENCHMARK_MAIN();
