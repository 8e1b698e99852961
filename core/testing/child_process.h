/*
 * Spawns a program with its standard output redirected into a pipe, reads the pipe to end of file,
 * then reaps the child. ProcessOutput keeps the collected bytes, and exit_code stays -1 when the
 * pipe, the spawn or the wait fails, or when the child does not exit normally.
 */
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace talvoris::testing {

struct ProcessOutput {
  int exit_code = -1;
  std::string out;
};

// Runs a program (argv[0] is its full path) and collects what it writes to
// its standard output. Tests use it for independent checkers.
inline ProcessOutput run_program(std::vector<std::string> argv) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t child = -1;
  // posix_spawn does no PATH search, so args[0] must be a usable path; `environ` passes this
  // process's environment unchanged.
  int spawned = ::posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  ProcessOutput output;
  char buffer[4096];
  // End of file arrives only because the parent closed its own write end just before, so the
  // child's copy is the last one; a read error also ends the loop.
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    output.out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    output.exit_code = WEXITSTATUS(status);
  }
  return output;
}

}  // namespace talvoris::testing
