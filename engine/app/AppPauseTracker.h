#pragma once

#include <cstdint>

namespace engine {

class World;

// The app's focus and pause as the world's components see them, whatever takes them away: the
// window going to the background, or a full-screen ad's activity taking the screen. The app is
// paused while any holder holds it and resumed when the last one lets go, so two holders whose
// spans overlap give one pause and one resume. Signals go out in the order a phone sends them:
// focus lost, then paused; resumed, then focus gained (only when the window has the focus).
// The app starts focused and running, and no signal is sent for that. Main thread only.
class AppPauseTracker {
 public:
  enum class Holder : std::uint8_t { Window = 1, Ad = 2 };

  explicit AppPauseTracker(World& world) : world_(world) {}
  AppPauseTracker(const AppPauseTracker&) = delete;
  AppPauseTracker& operator=(const AppPauseTracker&) = delete;

  // The tracker of `world`, made on first use and gone when the world is torn down.
  static AppPauseTracker& of(World& world);

  // `holder` takes the app to the background / gives it back; repeats change nothing.
  void hold(Holder holder);
  void release(Holder holder);
  // The window's own focus; a gain while the app is held waits for the resume.
  void windowFocusChanged(bool hasFocus);

  bool hasFocus() const { return focused_; }
  bool paused() const { return paused_; }
  bool held(Holder holder) const { return (holders_ & static_cast<std::uint8_t>(holder)) != 0; }

 private:
  // Brings what the components were told in line with the holders and the window's focus.
  void update();

  World& world_;
  std::uint8_t holders_ = 0;
  bool focused_ = true;      // as last told to the components
  bool paused_ = false;      // as last told to the components
  bool windowFocus_ = true;  // as the window reports it
};

}  // namespace engine
