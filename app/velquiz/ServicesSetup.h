#pragma once

#include "app/velquiz/CommandLine.h"

namespace velquiz_app {

// The services' part of a run: --consent and --analytics-log become settings, and the
// bridge's plugin classes go to the desktop stand-ins. The consent dialog is shown only in a
// window that a player drives (no script, no bot).
void SetUpServices(const CommandLine& options);

}  // namespace velquiz_app
