/*
 * Derives the path from the running test's own: /b/tests/x gives /b/velquiz, and a failed read
 * gives an empty path.
 */
#include "support/VelquizProgram.h"

#include <unistd.h>

#include <array>
#include <string>

namespace testing_support {

std::filesystem::path velquizProgram() {
  std::array<char, 4096> self{};
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(self.data(), static_cast<std::size_t>(n))).parent_path().parent_path() /
         "velquiz";
}

}  // namespace testing_support
