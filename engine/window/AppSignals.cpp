/*
 * Passes each window change straight to the world's AppPauseTracker and reads both states back
 * from it, so no copy is kept here that could disagree with the tracker.
 */
#include "engine/window/AppSignals.h"

#include "engine/app/AppPauseTracker.h"

namespace engine {

void AppSignals::focusChanged(bool hasFocus) { AppPauseTracker::of(world_).windowFocusChanged(hasFocus); }

void AppSignals::minimized() { AppPauseTracker::of(world_).hold(AppPauseTracker::Holder::Window); }

void AppSignals::restored() { AppPauseTracker::of(world_).release(AppPauseTracker::Holder::Window); }

bool AppSignals::hasFocus() const { return AppPauseTracker::of(world_).hasFocus(); }

bool AppSignals::paused() const { return AppPauseTracker::of(world_).paused(); }

}  // namespace engine
