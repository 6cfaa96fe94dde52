/*
 * Runs a child program to its end and returns its exit code with what it wrote to standard output,
 * blocking until then.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tools_tests {

struct ProgramRun {
  int exitCode = -1;  // -1: it could not start, or did not exit normally
  std::string out;
};

// Runs a program in `folder` with its standard output captured and its errors dropped.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& folder) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading, or read would never report end of file.
  // After a failed spawn no writer is left, so the loop ends at once with no output.
  close(pipeFds[1]);

  ProgramRun run;
  char buffer[4096];
  // Draining before waitpid keeps a child with much output from blocking on a full pipe and never
  // exiting.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // A child ended by a signal is not WIFEXITED, so the code stays -1.
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

}  // namespace tools_tests
