#pragma once

namespace engine {

class World;

// Turns window state into the app's focus and pause signals, through the world's
// AppPauseTracker, which a full-screen ad holds too: going to the background, focus lost and
// then paused; coming back, resumed and then focus gained (once nothing else holds the app).
// A focus gain while the app is paused waits for the resume. The app starts focused and
// running, and no signal is sent for that.
class AppSignals {
 public:
  explicit AppSignals(World& world) : world_(world) {}

  void focusChanged(bool hasFocus);
  // The window was minimised or hidden (the app went to the background).
  void minimized();
  // The window came back.
  void restored();

  bool hasFocus() const;
  bool paused() const;

 private:
  World& world_;
};

}  // namespace engine
