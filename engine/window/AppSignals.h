#pragma once

namespace engine {

class World;

// Turns window state into the app's focus and pause signals, in the order a phone sends
// them to a game: going to the background, focus lost and then paused; coming back, resumed
// and then focus gained. A focus gain while the app is paused waits for the resume. The app
// starts focused and running, and no signal is sent for that.
class AppSignals {
 public:
  explicit AppSignals(World& world) : world_(world) {}

  void focusChanged(bool hasFocus);
  // The window was minimised or hidden (the app went to the background).
  void minimized();
  // The window came back.
  void restored();

  bool hasFocus() const { return focused_; }
  bool paused() const { return paused_; }

 private:
  World& world_;
  bool focused_ = true;      // as last told to the components
  bool paused_ = false;      // as last told to the components
  bool windowFocus_ = true;  // as the window reports it
};

}  // namespace engine
