#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <thread>

#include "commands/error_codes.h"
#include "platform/opener.h"

extern char** environ;

namespace talvoris::platform {

namespace {

Status spawn_xdg_open(std::string argument) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  int failed = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) return Error{code::other, std::strerror(failed)};
  // Reaped in the background, so the browser's launcher never lingers as a
  // zombie and the caller never waits for it.
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return success();
}

}  // namespace

Status XdgOpener::open_web(std::string_view address) { return spawn_xdg_open(std::string(address)); }

// An absolute path, so that a name beginning with "-" can never read as an
// option of xdg-open.
Status XdgOpener::open_file(const std::filesystem::path& file) {
  return spawn_xdg_open(std::filesystem::absolute(file).string());
}

}  // namespace talvoris::platform
