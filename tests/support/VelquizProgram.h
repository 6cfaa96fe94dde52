#pragma once

#include <filesystem>

namespace testing_support {

// The velquiz program beside the test programs' folder (both are built into one tree);
// empty when the running program cannot be found.
std::filesystem::path velquizProgram();

}  // namespace testing_support
