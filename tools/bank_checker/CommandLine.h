#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Velquiz::BankChecker {

// Runs the checker on command-line arguments (without the program name) and writes the
// report to `out`. Returns 0 when the banks pass, 1 when anything fails, 2 on a usage error.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Velquiz::BankChecker
