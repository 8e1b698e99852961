#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <thread>

#include "commands/error_codes.h"
#include "platform/opener.h"

extern char** environ;

namespace talvoris::platform {

Status XdgOpener::open_web(std::string_view address) {
  std::string program = "xdg-open";
  std::string argument(address);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  int failed = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) return Error{code::other, std::strerror(failed)};
  // Reaped in the background, so the browser's launcher never lingers as a
  // zombie and the caller never waits for it.
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return success();
}

}  // namespace talvoris::platform
