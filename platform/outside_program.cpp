// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/outside_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace drux::platform {
namespace {

// Looks up an executable by path or through PATH, splits a command string into words, and runs a
// program in a child process while the caller waits. Splitting uses the lookup to recognise a
// string that is a program as a whole; running uses it to settle the file before anything else. A
// run then goes through pipe, `hand_over`, fork, wait and `take_back`. A missing file or a failed
// pipe returns before either callback, whereas a failed fork or exec still reaches `take_back`.
bool is_executable_file(const std::string& path) {
  struct stat st {};
  // The file type is tested as well because a folder can pass X_OK too, where it means permission
  // to search.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> find_executable(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos)
    return is_executable_file(program) ? std::optional(program) : std::nullopt;
  const char* env_path = std::getenv("PATH");
  const std::string path = env_path && *env_path ? env_path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The `<=` lets a trailing colon count as an empty entry: for "/bin:" (size 5) the second round
  // starts at 5 and tries the current folder, then start becomes 6 and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    // An empty entry means the current folder.
    std::string candidate =
        (end > start ? path.substr(start, end - start) : std::string(".")) + "/" + program;
    if (is_executable_file(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

std::vector<std::string> command_words(const std::string& command) {
  if (find_executable(command)) return {command};
  std::vector<std::string> words;
  std::string word;
  // Kept apart from `word` being empty, so that a quoted empty argument survives: `less ""` gives
  // two words, the second empty.
  bool in_word = false;
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (quote == '"') {
      if (c == '"') {
        quote = 0;
      } else if (c == '\\' && i + 1 < command.size() &&
                 std::string_view("\"\\$`").find(command[i + 1]) != std::string_view::npos) {
        // Within double quotes a backslash is dropped only before one of these four characters;
        // "a\d" keeps it.
        word += command[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == '\'' || c == '"')
        quote = c;
      else if (c == '\\' && i + 1 < command.size())
        word += command[++i];
      else
        word += c;
    }
  }
  // An unclosed quote is no error: what was collected up to the end becomes the last word.
  if (in_word) words.push_back(std::move(word));
  return words;
}

int run_outside_program(const std::string& program, const std::vector<std::string>& args,
                        const std::function<void()>& hand_over,
                        const std::function<void()>& take_back) {
  const auto file = find_executable(program);
  if (!file) return -1;

  std::vector<std::string> arg_strings;
  arg_strings.push_back(program);
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  // These pointers lead into `arg_strings`, which must not change from here on. The first argument
  // is the name as given, not the path found.
  std::vector<char*> argv;
  for (auto& a : arg_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child tells through this pipe when exec failed after all; on
  // success exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;

  // While the outside program has the terminal, Ctrl+C and Ctrl+\ are its
  // own; they must not end us (as the C library's system() does).
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);

  hand_over();
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  // The argument array is built before the fork, because in a child of a threaded process another
  // thread's lock, such as the allocator's, may stay held for ever. Until exec the child keeps to
  // async-signal-safe calls.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    // Exec resets caught signals but keeps ignored ones, so without this the program would inherit
    // the ignored SIGINT and SIGQUIT. The signal mask outlives exec as well and is emptied below.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGSEGV, SIGBUS, SIGABRT, SIGFPE,
                    SIGILL, SIGPIPE})
      ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(file->c_str(), argv.data());
    int err = errno;
    [[maybe_unused]] ssize_t w = ::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);

  // Stays −1 when fork failed.
  int status = -1;
  if (pid > 0) {
    int err = 0;
    ssize_t got;
    // Waits until exec closes the child's write end, which gives 0, or the errno arrives. The
    // parent has closed its own write end above; otherwise the end of the pipe would never come.
    do got = ::read(report[0], &err, sizeof err);
    while (got < 0 && errno == EINTR);
    int wstatus = 0;
    pid_t r;
    do r = ::waitpid(pid, &wstatus, 0);
    while (r < 0 && errno == EINTR);
    // The pipe decides before the exit status does, so a program that itself exits with 127 is
    // reported as 127 and a failed exec as −1. An end by SIGTERM (15) gives 143.
    if (got > 0 || r < 0)
      status = -1;
    else if (WIFEXITED(wstatus))
      status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
      status = 128 + WTERMSIG(wstatus);
  }
  ::close(report[0]);

  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  take_back();
  return status;
}

}  // namespace drux::platform
