#pragma once

#include "app/velquiz/CommandLine.h"

namespace velquiz_app {

// The desktop stand-ins the identity and VPN services reach through the bridge (the engine's
// player class, the advertising-id plugin, the package manager) and the network overrides of
// the command line. False, with a message, when an override is invalid.
bool SetUpServerStandIns(const CommandLine& options);

// Runs on the simulated clock (headless, a script, the bot): frames wait for the network in
// lockstep (see engine::NetworkGate) instead of following real time.
void LockNetworkToFrames();

}  // namespace velquiz_app
