/*
 * Runs the velquiz program as a child process through the shell and hands back its exit code and
 * what it wrote to stderr.
 */
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/VelquizProgram.h"

namespace services_testing {

namespace fs = std::filesystem;

using testing_support::velquizProgram;

inline fs::path serviceData(const std::string& name) {
  return fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "services" / "data" / name;
}

struct RunResult {
  int exitCode = -1;
  std::string err;
};

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs velquiz headless on `data` with the given arguments, on an English machine.
inline RunResult runVelquiz(const fs::path& data, const std::string& arguments) {
  // Kept in the data folder, which must exist already because the shell opens this file before the
  // program starts.
  const fs::path errFile = data / "stderr.txt";
  const std::string command = "LC_ALL=en_US.UTF-8 '" + velquizProgram().string() + "' --headless -v --data-dir '" +
                              data.string() + "' --device-id services-test " + arguments + " >/dev/null 2>'" +
                              errFile.string() + "'";
  RunResult run;
  const int status = std::system(command.c_str());
  // -1 stands for a run that did not exit normally, so it can't be mistaken for an exit code,
  // which is 0 to 255.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = readFile(errFile);
  return run;
}

}  // namespace services_testing
