#include <cctype>
#include <cstdio>
#include <string>

#include "platform/charset.h"
#include "platform/terminal.h"
#include "programs/startup.h"

namespace drux::programs {

int program_main(const session::Profile& profile, int argc, char** argv) {
  // None of these needs a terminal.
  switch (command_request(argc, argv)) {
    case Request::kUsage:
      std::printf("\r\n%s\r\n\n", std::string(profile.usage_line).c_str());
      return 0;
    case Request::kHelp:
      std::fputs(platform::encode(platform::locale_charset(), help_text(profile)).c_str(), stdout);
      return 0;
    case Request::kVersion:
      std::fputs(platform::encode(platform::locale_charset(), version_text(profile)).c_str(),
                 stdout);
      return 0;
    case Request::kRun: break;
  }
  auto backend = platform::open_terminal();
  if (!backend) return 2;
  return run_program(profile, *backend, argc, argv);
}

}  // namespace drux::programs
