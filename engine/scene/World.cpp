/*
 * Makes a new World and its time state current, and puts the previous ones back on destruction, so
 * nested worlds must be destroyed in reverse order of creation.
 */
#include "engine/scene/World.h"

#include "engine/time/Time.h"

namespace engine {
namespace {

World* currentWorld = nullptr;

std::vector<std::function<void()>>& teardownHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)), previous_(currentWorld) {
  lastClock_ = clock_->now();
  currentWorld = this;
  previousTime_ = Time::setState(&time_);
}

World::~World() {
  destroyAll();
  routines_.clear();
  templates_.clear();
  prefabCache_.clear();
  // Runs before the previous world is restored, so current() still gives this one inside a hook.
  for (auto& hook : teardownHooks()) hook();
  Time::setState(previousTime_);
  currentWorld = previous_;
}

World& World::current() { return *currentWorld; }
World* World::currentOrNull() { return currentWorld; }

void World::addTeardownHook(std::function<void()> hook) { teardownHooks().push_back(std::move(hook)); }

}  // namespace engine
