#pragma once

#include "app/velquiz/CommandLine.h"

namespace engine {
class World;
}

namespace velquiz_app {

// The desktop stand-ins the identity and VPN services reach through the bridge (the engine's
// player class, the advertising-id plugin, the package manager) and the network overrides of
// the command line. False, with a message, when an override is invalid.
bool SetUpServerStandIns(const CommandLine& options);

// Headless against real servers: while a request is in flight a frame lasts at least its
// simulated length in real time, unless a transfer ends sooner.
void PaceNetworkWithRealTime(engine::World& world);

}  // namespace velquiz_app
