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

 private:
  World& world_;
  InputQueue& queue_;
  std::function<ScreenSize()> windowSize_;
  std::function<void()> exposed_;
  AppSignals signals_;
  bool mouseDown_ = false;
};

}  // namespace engine
