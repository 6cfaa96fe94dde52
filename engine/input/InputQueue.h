#pragma once

#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace engine {

// One raw input happening: a pointer (mouse button or finger) at screen pixels (y down), or
// a key.
struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
  Type type = Type::PointerMove;
  Vector2 position;
  int pointerId = 0;
  KeyCode key = KeyCode::None;

  static InputEvent pointer(Type type, Vector2 position, int pointerId = 0) {
    return {type, position, pointerId, KeyCode::None};
  }
  static InputEvent keyEvent(Type type, KeyCode key) { return {type, {}, 0, key}; }
};

// Input collected between frames (by the window, a script or a test), delivered in order at
// the input step of the next frame.
class InputQueue {
 public:
  void push(const InputEvent& event) { events_.push_back(event); }
  // A tap: down and up at one point.
  void tap(Vector2 position, int pointerId = 0);
  void key(KeyCode key);
  bool empty() const { return events_.empty(); }
  // What the frame takes in, in order; each event is shown to the observer, if any, first.
  std::vector<InputEvent> drain();

  // Sees every event any queue hands to a frame (session recording); null for none.
  using Observer = void (*)(const InputEvent&);
  static void setObserver(Observer observer);

 private:
  std::vector<InputEvent> events_;
};

}  // namespace engine
