#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace NimbKit {

struct CommandResult {
  bool started = false;
  int exitCode = -1;   // the program's exit status; 128 + the signal number if a signal ended it
  std::string output;  // everything the program wrote to its standard output
};

// Runs desktop tools and waits for them; blocks the caller, so not for the main thread during
// play. Programs run with the persistent data folder as working folder, their standard
// output captured, their standard error and input shared with this process.
class CMDHelper {
 public:
  // Starts `exePath` (searched on PATH when it has no slash) directly, never through a shell,
  // with `param` split into arguments by SplitArguments(). Logs "Execute <exePath> <param>",
  // waits for the program, logs "Running command done!" and calls `callback`.
  // With neither a callback nor isWait nothing is started. The program cannot be started:
  // an error is logged and `callback` is not called. `isSilent` has no effect here: no
  // console window is ever opened, and the output is always captured.
  static CommandResult RunCommand(const std::string& exePath, const std::string& param,
                                  const std::function<void()>& callback, bool isSilent, bool isWait);

  // Runs `param` as one command line of the system shell: /bin/sh -c param.
  static CommandResult RunCMD(const std::string& param, const std::function<void()>& callback, bool isSilent,
                              bool isWait);

 private:
  static CommandResult Run(const std::string& exePath, const std::string& logParam,
                           const std::vector<std::string>& arguments, const std::function<void()>& callback,
                           bool isWait);
  static CommandResult Spawn(const std::string& exePath, const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingFolder);
};

}  // namespace NimbKit
