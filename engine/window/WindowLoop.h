#pragma once

#include <functional>

namespace engine {

class SdlEventPump;
class StepClock;
class SdlWindow;
class World;

// When the window's frames run, on the real clock (seconds). While something moves (the window
// showed a changed frame, a request is in flight, a component asked for frames, a routine waits
// for one) frames follow a 60 Hz grid: a late frame does not push the ones after it back. Once a
// frame showed nothing new the next one waits for the next frame anything is scheduled for (a
// routine's timed wait), or at the latest kIdleFrame, for components that poll the time and for
// changes out of sight; an input or window event ends that wait at the next grid slot.
class FramePace {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr double kIdleFrame = 0.1;

  // A frame starts at `now`.
  void begin(double now);
  // The frame ended: `moving` when it showed something or more frames are wanted at once
  // (`scheduled` 0), `scheduled` the real seconds until anything else is due.
  void end(bool moving, double scheduled);
  // Until when to wait before the next frame; `woken` once an event came during the wait.
  double due(bool woken) const;
  bool idle() const { return !busy_; }

 private:
  bool started_ = false;
  bool busy_ = true;
  double lastStart_ = 0;
  double nextSlot_ = 0;
  double idleWait_ = 0;
};

// The window's frames: waits as FramePace says, in SDL's event wait (input and window events
// are taken meanwhile), moves the world's step clock by the real time since the last frame (in
// whole microseconds) and runs the world's frame.
class WindowLoop {
 public:
  WindowLoop(World& world, StepClock& clock, SdlWindow& window, SdlEventPump& pump);
  // Waits until the next frame is due and runs it.
  void frame();
  // Sees each frame's step (microseconds) before the frame runs (a session recording).
  void setStepObserver(std::function<void(long long)> observer) { stepObserver_ = std::move(observer); }

 private:
  double now() const;
  void report(double at);

  World& world_;
  StepClock& clock_;
  SdlWindow& window_;
  SdlEventPump& pump_;
  FramePace pace_;
  std::function<void(long long)> stepObserver_;
  double startedAt_ = 0;
  long long stepped_ = 0;  // microseconds since startedAt_ handed to the clock
  // VELQUIZ_WINDOW_STATS=1: a line a second on what the loop did.
  bool stats_ = false;
  bool statsStarted_ = false;
  double statsFrom_ = 0;
  long long framesRun_ = 0, shownAtStats_ = 0, pixelsAtStats_ = 0;
};

}  // namespace engine
