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

// Reads SDL's events once per frame: mouse and touch become pointer input, keys become key
// input (repeats left out), window focus and minimise/restore become the app signals, and a
// closed window asks the world to quit (carried out by the main loop after the frame).
class SdlEventPump {
 public:
  SdlEventPump(World& world, InputQueue& queue, std::function<ScreenSize()> windowSize);

  // Drains SDL's queue.
  void pump();
  // One event (public so that tests can feed made-up events).
  void handle(const SDL_Event& event);

  AppSignals& signals() { return signals_; }

 private:
  World& world_;
  InputQueue& queue_;
  std::function<ScreenSize()> windowSize_;
  AppSignals signals_;
  bool mouseDown_ = false;
};

}  // namespace engine
