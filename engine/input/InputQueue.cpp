/*
 * Buffers input events in arrival order, turning a tap or key press into a down event followed
 * directly by its up event.
 */
#include "engine/input/InputQueue.h"

#include <utility>

namespace engine {

void InputQueue::tap(Vector2 position, int pointerId) {
  push(InputEvent::pointer(InputEvent::Type::PointerDown, position, pointerId));
  push(InputEvent::pointer(InputEvent::Type::PointerUp, position, pointerId));
}

void InputQueue::key(KeyCode key) {
  push(InputEvent::keyEvent(InputEvent::Type::KeyDown, key));
  push(InputEvent::keyEvent(InputEvent::Type::KeyUp, key));
}

// Leaves an empty queue behind, so events pushed while the result is being handled wait for the
// next drain.
std::vector<InputEvent> InputQueue::drain() { return std::exchange(events_, {}); }

}  // namespace engine
