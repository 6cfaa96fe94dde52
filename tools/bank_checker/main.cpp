#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tools/bank_checker/CommandLine.h"

int main(int argc, char** argv) {
  // The readers' own log lines reappear in the report; keep stderr for usage errors.
  engine::Log::setStderrEnabled(false);
  return Velquiz::BankChecker::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
