#pragma once

#include "app/velquiz/CommandLine.h"

namespace velquiz_app {

// The terminal shows the lines of the chosen level and above; the log file gets every line.
// A log file that cannot be opened is reported on the terminal and the game goes on without it.
void SetUpLog(const CommandLine& options);

}  // namespace velquiz_app
