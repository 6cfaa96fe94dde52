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

namespace {
InputQueue::Observer observer = nullptr;
}

std::vector<InputEvent> InputQueue::drain() {
  if (observer)
    for (const auto& event : events_) observer(event);
  return std::exchange(events_, {});
}

void InputQueue::setObserver(Observer o) { observer = o; }

}  // namespace engine
