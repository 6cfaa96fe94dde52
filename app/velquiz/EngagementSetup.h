#pragma once

#include <optional>

#include "app/velquiz/CommandLine.h"
#include "engine/time/WallClock.h"

namespace engine {
class World;
}

namespace velquiz_app {

// The run's wiring of the engagement stand-ins, for the lifetime of one world: the wall clock
// (simulated from --now on the world's clock), desktop notifications in the window only, and
// the social login's answer (--social-login), and no rate-us ask after wins in bot runs.
// Made right after the world, so it goes first.
class EngagementSetup {
 public:
  EngagementSetup(const CommandLine& options, engine::World& world, bool window);
  ~EngagementSetup();
  EngagementSetup(const EngagementSetup&) = delete;
  EngagementSetup& operator=(const EngagementSetup&) = delete;

 private:
  std::optional<engine::WallClock::Simulation> wallClock_;
};

}  // namespace velquiz_app
