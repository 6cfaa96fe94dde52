/*
 * Turns holder bits and the window's focus into focus and pause signals, with one tracker per
 * world in a process-wide list. Each input is stored first, then update() compares the wanted
 * state with what was last sent and signals only differences.
 */
#include "engine/app/AppPauseTracker.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/World.h"

namespace engine {
namespace {

std::vector<std::pair<World*, std::unique_ptr<AppPauseTracker>>>& trackers() {
  static std::vector<std::pair<World*, std::unique_ptr<AppPauseTracker>>> all;
  return all;
}

}  // namespace

AppPauseTracker& AppPauseTracker::of(World& world) {
  auto& all = trackers();
  for (auto& [owner, tracker] : all)
    if (owner == &world) return *tracker;
  static const bool hooked = [] {
    // A world's address may be reused by the next one, which starts focused and running.
    World::addTeardownHook([] {
      if (World* ending = World::currentOrNull())
        std::erase_if(trackers(), [ending](const auto& entry) { return entry.first == ending; });
    });
    return true;
  }();
  (void)hooked;
  // The list holds pointers, so references already handed out survive its growth.
  all.emplace_back(&world, std::make_unique<AppPauseTracker>(world));
  return *all.back().second;
}

void AppPauseTracker::hold(Holder holder) {
  holders_ |= static_cast<std::uint8_t>(holder);
  update();
}

// With both holders set holders_ is 3; releasing Ad leaves 1, so the app stays paused and nothing
// is sent.
void AppPauseTracker::release(Holder holder) {
  holders_ &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(holder));
  update();
}

void AppPauseTracker::windowFocusChanged(bool hasFocus) {
  windowFocus_ = hasFocus;
  update();
}

void AppPauseTracker::update() {
  const bool pause = holders_ != 0;
  const bool focus = windowFocus_ && !pause;
  // The field changes before the signal, so hasFocus() called during it gives the new state.
  if (!focus && focused_) {
    focused_ = false;
    world_.sendApplicationFocus(false);
  }
  if (pause != paused_) {
    paused_ = pause;
    world_.sendApplicationPause(pause);
  }
  if (focus && !focused_) {
    focused_ = true;
    world_.sendApplicationFocus(true);
  }
}

}  // namespace engine
