#pragma once

#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace engine {

// Keyboard and pointer state for game code, fed by the UI runtime at each frame's input
// step. Subscribe to onKeyDown for a key handler, or poll GetKeyDown in a per-frame step.
class Input {
 public:
  static Event<KeyCode>& onKeyDown();
  static Event<KeyCode>& onKeyUp();
  // Pressed (released) during this frame's input step.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Held down.
  static bool GetKey(KeyCode key);
  // The last pointer position in screen pixels (y down).
  static Vector2 mousePosition();

  // ---- fed by the runtime
  static void beginFrame();
  static void keyDown(KeyCode key);
  static void keyUp(KeyCode key);
  static void setMousePosition(Vector2 position);
  // Forgets all state and subscribers (world teardown).
  static void reset();
};

}  // namespace engine
