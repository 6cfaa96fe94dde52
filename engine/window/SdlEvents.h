#pragma once

#include <functional>

#include "engine/input/KeyCode.h"
#include "engine/render/Renderer.h"
#include "engine/window/AppSignals.h"

union SDL_Event;

namespace engine {

class InputQueue;
class World;

// The key an SDL key code stands for (None for keys the game does not know).
KeyCode KeyFromSdl(int sdlKeycode);

// A window event the game acts on (besides input): focus, going to the background and back,
// the window closed.
enum class WindowEvent { FocusGained, FocusLost, Minimized, Restored, Quit };
const char* ToString(WindowEvent event);
// Acts on one as the event pump does: a replay's events take this path too.
void ApplyWindowEvent(WindowEvent event, AppSignals& signals, World& world);

// Sees what the pump takes from the window (a session recording): each window event, `inFrame`
// when the frame's own pump took it (else the wait between frames), and the window's size after
// each frame's pump.
class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  virtual void windowEvent(WindowEvent event, bool inFrame) = 0;
  virtual void pumped(ScreenSize size) = 0;
};

// Reads SDL's events once per frame (and, between frames, waits for them): mouse and touch become pointer input, keys
// become key input (repeats left out), window focus and minimise/restore become the app signals, and a closed window
// asks the world to quit (carried out by the main loop after the frame).
class SdlEventPump {
 public:
  SdlEventPump(World& world, InputQueue& queue, std::function<ScreenSize()> windowSize);

  // Drains SDL's queue.
  void pump();
  // Waits up to `seconds` for an event and takes it; false when none came.
  bool wait(double seconds);
  // Called when the window's contents must be shown again (exposed, resized).
  void setExposedHandler(std::function<void()> exposed) { exposed_ = std::move(exposed); }
  // One event (public so that tests can feed made-up events).
  void handle(const SDL_Event& event);

  AppSignals& signals() { return signals_; }
  // Null for none.
  void setObserver(WindowObserver* observer) { observer_ = observer; }

 private:
  World& world_;
  InputQueue& queue_;
  std::function<ScreenSize()> windowSize_;
  std::function<void()> exposed_;
  AppSignals signals_;
  WindowObserver* observer_ = nullptr;
  bool mouseDown_ = false;
  bool inFrame_ = false;

  void apply(WindowEvent event);
};

}  // namespace engine
