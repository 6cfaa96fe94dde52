/*
 * Starts another program as a child process, gathers its standard output and exit status, and
 * returns both once it has ended. The two public entry points differ only in how they build the
 * argument list: one splits the text, the other hands it whole to the shell. Both meet in Run,
 * which decides whether anything is started, logs and calls back, while Spawn does the process
 * work. Spawn depends on its order: close the parent's write end, drain the pipe, then wait for
 * the child.
 */
#include "game/foundation/kit/CMDHelper.h"

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "game/foundation/kit/CommandArguments.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace NimbKit {
namespace {

constexpr const char* kShell = "/bin/sh";

// Ties the file actions to a scope, so each return path of Spawn destroys them exactly once.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Owns one descriptor, with -1 for none. close() resets it, so an early close followed by the
// destructor does not close a number that may since have been reused.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

CommandResult CMDHelper::RunCommand(const std::string& exePath, const std::string& param,
                                    const std::function<void()>& callback, bool /*isSilent*/, bool isWait) {
  return Run(exePath, param, SplitArguments(param), callback, isWait);
}

CommandResult CMDHelper::RunCMD(const std::string& param, const std::function<void()>& callback, bool /*isSilent*/,
                                bool isWait) {
  // The command line goes to the shell whole; splitting it would change its meaning.
  return Run(kShell, "-c " + param, {"-c", param}, callback, isWait);
}

CommandResult CMDHelper::Run(const std::string& exePath, const std::string& logParam,
                             const std::vector<std::string>& arguments, const std::function<void()>& callback,
                             bool isWait) {
  engine::Log::log("Execute " + exePath + " " + logParam);
  // A callback alone is enough to start the program and wait for it, even with isWait false.
  if (!callback && !isWait) return {};

  CommandResult result = Spawn(exePath, arguments, engine::DeviceInfo::persistentDataPath());
  // Only a failed start stops here; a program that exits with a nonzero code still counts as done
  // and triggers the callback.
  if (!result.started) return result;
  engine::Log::log("Running command done!");
  if (callback) callback();
  return result;
}

CommandResult CMDHelper::Spawn(const std::string& exePath, const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingFolder) {
  CommandResult result;
  int fds[2];
  // Close-on-exec, so that no other child started meanwhile keeps the pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    engine::Log::error("Could not start " + exePath + ": " + std::strerror(errno));
    return result;
  }
  Fd readEnd(fds[0]);
  Fd writeEnd(fds[1]);

  SpawnActions actions;
  // The duplicate made by dup2 does not inherit close-on-exec, so the child keeps its standard
  // output while the original pipe ends close.
  posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
  const std::string folder = workingFolder.string();
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());

  std::vector<std::string> argvStorage;
  argvStorage.reserve(arguments.size() + 1);
  argvStorage.push_back(exePath);
  argvStorage.insert(argvStorage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into argvStorage, so it must be completely filled first and outlive the
  // spawn call.
  for (auto& argument : argvStorage) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp returns the error number itself, which is why errno is not consulted below.
  const int error = posix_spawnp(&pid, exePath.c_str(), actions.get(), nullptr, argv.data(), environ);
  // While this process holds a write end, the read loop would never see the end of the output.
  writeEnd.close();
  if (error != 0) {
    engine::Log::error("Could not start " + exePath + ": " + std::strerror(error));
    return result;
  }
  result.started = true;

  // Read to the end before waiting: a program blocked on a full pipe would never exit.
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(readEnd.get(), buffer, sizeof buffer);
    if (count > 0) {
      result.output.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  readEnd.close();

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3, an end by signal 9 gives 137; otherwise the default -1 stays.
  if (WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exitCode = 128 + WTERMSIG(status);
  return result;
}

}  // namespace NimbKit
