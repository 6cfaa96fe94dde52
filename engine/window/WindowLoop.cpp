#include "engine/window/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/net/WebRequests.h"
#include "engine/scene/World.h"
#include "engine/window/SdlEvents.h"
#include "engine/window/SdlWindow.h"

namespace engine {

WindowLoop::WindowLoop(World& world, SdlWindow& window, SdlEventPump& pump)
    : world_(world), window_(window), pump_(pump) {
  const char* stats = std::getenv("VELQUIZ_WINDOW_STATS");
  stats_ = stats && *stats && std::string_view(stats) != "0";
  window_.setPaced(false);
  pump_.setExposedHandler([this] { window_.expose(); });
}

double WindowLoop::now() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowLoop::frame() {
  double t = now();
  if (started_) {
    // Never sooner than the next slot of a 60 Hz grid (a late frame does not push the ones
    // after it back); while idle, an event ends the wait at that slot.
    const double earliest = nextSlot_;
    const double due = busy_ ? earliest : std::max(earliest, lastStart_ + idleWait_);
    bool woken = false;
    while (t < due && !world_.quitRequested()) {
      if (woken && t >= earliest) break;
      if (pump_.wait((woken ? earliest : due) - t) && !busy_) woken = true;
      t = now();
    }
  }
  started_ = true;
  lastStart_ = t;
  nextSlot_ = nextSlot_ + kFrame > t ? nextSlot_ + kFrame : t + kFrame;
  const auto shown = window_.framesShown();
  world_.tick();
  ++framesRun_;
  const double scheduled = world_.nextFrameIn();
  // What moves out of sight (under an opaque screen) is not shown and does not keep the pace.
  busy_ = window_.framesShown() != shown || WebRequests::pendingCount() > 0 || scheduled <= 0;
  idleWait_ = std::min(scheduled, kIdleFrame);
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
