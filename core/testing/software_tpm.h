#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder.h"

extern char** environ;

namespace talvoris::testing {

// A TPM 2.0 simulator (swtpm) of our own, with fresh state in a temporary
// folder and reached through a private socket there; stopped at the end.
class SoftwareTpm {
 public:
  SoftwareTpm() {
    const std::string folder = state_.path().string();
    socket_ = folder + "/tpm";
    std::vector<std::string> argv = {"swtpm",   "socket",
                                     "--tpm2",  "--tpmstate",
                                     "dir=" + folder,
                                     "--server", "type=unixio,path=" + socket_,
                                     "--ctrl",  "type=unixio,path=" + socket_ + ".ctrl",
                                     "--flags", "not-need-init,startup-clear"};
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    // It tells of every connection it serves; the tests' output stays readable.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&pid_, args[0], &quiet, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&quiet);
    for (int tries = 0; running() && tries < 500; ++tries) {
      if (std::filesystem::exists(socket_) && std::filesystem::exists(socket_ + ".ctrl")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  SoftwareTpm(const SoftwareTpm&) = delete;
  SoftwareTpm& operator=(const SoftwareTpm&) = delete;
  ~SoftwareTpm() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // The TSS's TCTI configuration that reaches it.
  std::string tcti() const { return "swtpm:path=" + socket_; }

 private:
  TempFolder state_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace talvoris::testing
