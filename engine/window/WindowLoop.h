#pragma once

namespace engine {

class SdlEventPump;
class SdlWindow;
class World;

// The window's frames on the real clock. While something moves (the window showed a changed
// frame, a request is in flight, a component asked for frames, a routine waits for one) frames
// follow each other a 60th of a second apart. Once a frame showed nothing new the loop sleeps
// in SDL's event wait until the next frame anything is scheduled for (a routine's timed wait),
// an input or window event, or at the latest kIdleFrame, for components that poll the time
// and for changes out of sight.
class WindowLoop {
 public:
  // The longest sleep between two frames while nothing is scheduled.
  static constexpr double kIdleFrame = 0.1;
  static constexpr double kFrame = 1.0 / 60.0;

  WindowLoop(World& world, SdlWindow& window, SdlEventPump& pump);
  // Waits until the next frame is due and runs it.
  void frame();

 private:
  double now() const;
  void report(double at);

  World& world_;
  SdlWindow& window_;
  SdlEventPump& pump_;
  bool started_ = false;
  bool busy_ = true;
  double lastStart_ = 0;
  double nextSlot_ = 0;
  double idleWait_ = 0;
  // VELQUIZ_WINDOW_STATS=1: a line a second on what the loop did.
  bool stats_ = false;
  bool statsStarted_ = false;
  double statsFrom_ = 0;
  long long framesRun_ = 0, shownAtStats_ = 0, pixelsAtStats_ = 0;
};

}  // namespace engine
