/*
 * Runs the world's frames on real time. Each frame waits in the event pump until FramePace says it
 * is due, steps the clock by the elapsed microseconds and ticks the world, then tells FramePace
 * how it went, which sets the next wait.
 */
#include "engine/window/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/net/WebRequests.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/window/SdlEvents.h"
#include "engine/window/SdlWindow.h"

namespace engine {

WindowLoop::WindowLoop(World& world, StepClock& clock, SdlWindow& window, SdlEventPump& pump)
    : world_(world), clock_(clock), window_(window), pump_(pump) {
  startedAt_ = now();
  const char* stats = std::getenv("VELQUIZ_WINDOW_STATS");
  stats_ = stats && *stats && std::string_view(stats) != "0";
  // Pacing is done by this loop; the window's own delay in present would come on top of it.
  window_.setPaced(false);
  pump_.setExposedHandler([this] { window_.expose(); });
}

double WindowLoop::now() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void FramePace::begin(double now) {
  // The grid is kept unless a whole slot was missed: for a slot at 1.000 s, a start at 1.005 gives
  // 1.0167 next, while a start at 1.030 begins a new grid and gives 1.0467.
  nextSlot_ = started_ && nextSlot_ + kFrame > now ? nextSlot_ + kFrame : now + kFrame;
  lastStart_ = now;
  started_ = true;
}

void FramePace::end(bool moving, double scheduled) {
  busy_ = moving || scheduled <= 0;
  // Something due in 0.04 s is waited for that long; 3 s is cut to 0.1.
  idleWait_ = std::min(scheduled, kIdleFrame);
}

double FramePace::due(bool woken) const {
  if (!started_) return 0;
  if (busy_ || woken) return nextSlot_;
  return std::max(nextSlot_, lastStart_ + idleWait_);
}

void WindowLoop::frame() {
  double t = now();
  bool woken = false;
  while (t < pace_.due(woken) && !world_.quitRequested()) {
    // Only an idle wait is cut short by an event: due(true) then drops to the next slot, and
    // further events do not end it sooner.
    if (pump_.wait(pace_.due(woken) - t) && pace_.idle()) woken = true;
    t = now();
  }
  pace_.begin(t);
  // Whole microseconds since the loop started, so that rounding never adds up.
  const long long total = std::llround((t - startedAt_) * 1e6);
  const long long step = std::max(0LL, total - stepped_);
  stepped_ += step;
  clock_.step(step);
  if (stepObserver_) stepObserver_(step);
  const auto shown = window_.framesShown();
  world_.tick();
  ++framesRun_;
  // What moves out of sight (under an opaque screen) is not shown and does not keep the pace.
  pace_.end(window_.framesShown() != shown || WebRequests::pendingCount() > 0, world_.nextFrameIn());
  if (stats_) report(t);
}

void WindowLoop::report(double at) {
  if (!statsStarted_) {
    statsStarted_ = true;
    statsFrom_ = at;
    return;
  }
  if (at - statsFrom_ < 1.0) return;
  std::fprintf(stderr, "window: %.3f s: %lld frames run, %lld shown, %lld pixels drawn\n", at - statsFrom_, framesRun_,
               window_.framesShown() - shownAtStats_, window_.pixelsDrawn() - pixelsAtStats_);
  statsFrom_ = at;
  framesRun_ = 0;
  shownAtStats_ = window_.framesShown();
  pixelsAtStats_ = window_.pixelsDrawn();
}

}  // namespace engine
