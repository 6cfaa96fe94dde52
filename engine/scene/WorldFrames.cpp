// The frame loop: the order of one frame's steps, fixed and measured frames, app signals.
#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {
namespace {

struct ModulePhase {
  FramePhase phase;
  void (*step)(World&);
};

std::vector<ModulePhase>& modulePhases() {
  static std::vector<ModulePhase> phases;
  return phases;
}

}  // namespace

void World::addFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks_.emplace_back(phase, std::make_shared<std::function<void()>>(std::move(hook)));
}

void World::addModulePhase(FramePhase phase, void (*step)(World&)) {
  for (const auto& m : modulePhases())
    if (m.phase == phase && m.step == step) return;
  modulePhases().push_back({phase, step});
}

void World::runPhase(FramePhase phase) {
  // A hook may add hooks: those run from the next frame.
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count && i < hooks_.size(); ++i)
    if (hooks_[i].first == phase) {
      const auto hook = hooks_[i].second;
      (*hook)();
    }
  for (const auto& m : modulePhases())
    if (m.phase == phase) m.step(*this);
}

void World::runUpdates(bool late) {
  const auto& lists = liveLists();
  const auto list = late ? lists.lateUpdating : lists.updating;
  for (const auto& c : *list) {
    if (!c->started_ || !c->isActiveAndEnabled()) continue;
    if (late) {
      c->LateUpdate();
      if (c->noLateUpdate_) live_.version = ~0ull;  // leave it out from now on
    } else {
      c->Update();
      if (c->noUpdate_) live_.version = ~0ull;
    }
  }
}

// The order of one frame, as docs/architecture.md writes it down.
void World::stepFrame(double realDelta) {
  if (tornDown_) return;
  runPhase(FramePhase::Settle);
  time_.beginFrame(realDelta);
  runPhase(FramePhase::Input);
  deliverPostedMessages();
  runPhase(FramePhase::Network);
  runStarts();
  runUpdates(false);
  routines_.step();
  runUpdates(true);
  processDestroyQueue();
  runPhase(FramePhase::Physics);
  runPhase(FramePhase::Render);
}

void World::advance(double seconds) {
  const auto frames = static_cast<long long>(std::llround(seconds / fixedFrameDelta_));
  auto* simulated = dynamic_cast<SimulatedClock*>(clock_.get());
  for (long long i = 0; i < frames && !quitRequested_; ++i) {
    if (simulated) simulated->advance(fixedFrameDelta_);
    stepFrame(fixedFrameDelta_);
  }
}

void World::advanceFrames(int frames) { advance(frames * fixedFrameDelta_); }

void World::tick() {
  const double now = clock_->now();
  // Long stalls (a dragged window, a debugger) count as one slow frame, not a jump in time.
  const double delta = std::clamp(now - lastClock_, 0.0, 1.0 / 3.0);
  lastClock_ = now;
  stepFrame(delta);
}

// ---------------------------------------------------------------- app signals

void World::sendApplicationFocus(bool hasFocus) {
  const auto live = liveComponents();
  for (const auto& c : *live)
    if (c->awoken_ && !c->destroyed()) c->OnApplicationFocus(hasFocus);
}

void World::sendApplicationPause(bool paused) {
  const auto live = liveComponents();
  for (const auto& c : *live)
    if (c->awoken_ && !c->destroyed()) c->OnApplicationPause(paused);
}

void World::quit() {
  if (tornDown_) return;
  const auto live = liveComponents();
  for (const auto& c : *live)
    if (c->awoken_ && !c->destroyed()) c->OnApplicationQuit();
  quitRequested_ = true;
  destroyAll();
}

}  // namespace engine
