/*
 * Keeps one process-wide record of keys and pointer position, which the runtime writes and game
 * code polls or hears about through events. Each frame has to start with beginFrame, before its
 * key events are fed in, so that the pressed and released sets describe that frame alone.
 */
#include "engine/input/Input.h"

#include <set>

namespace engine {
namespace {

struct State {
  std::set<KeyCode> held, down, up;
  Vector2 mouse;
};

// Built on first use, so it is ready even when called during static initialisation.
State& state() {
  static State s;
  return s;
}

}  // namespace

Event<KeyCode>& Input::onKeyDown() {
  static Event<KeyCode> event;
  return event;
}

Event<KeyCode>& Input::onKeyUp() {
  static Event<KeyCode> event;
  return event;
}

bool Input::GetKeyDown(KeyCode key) { return state().down.contains(key); }
bool Input::GetKeyUp(KeyCode key) { return state().up.contains(key); }
bool Input::GetKey(KeyCode key) { return state().held.contains(key); }
Vector2 Input::mousePosition() { return state().mouse; }

// The held set is left alone: a key stays held across frames until keyUp.
void Input::beginFrame() {
  state().down.clear();
  state().up.clear();
}

// The sets are updated before the event fires, so a handler that polls GetKey or GetKeyDown
// already sees this key.
void Input::keyDown(KeyCode key) {
  state().held.insert(key);
  state().down.insert(key);
  if (onKeyDown().hasSubscribers()) onKeyDown().invoke(key);
}

// A key pressed and released within one frame is in both the down and up sets but no longer held.
void Input::keyUp(KeyCode key) {
  state().held.erase(key);
  state().up.insert(key);
  if (onKeyUp().hasSubscribers()) onKeyUp().invoke(key);
}

void Input::setMousePosition(Vector2 position) { state().mouse = position; }

void Input::reset() {
  state() = State{};
  onKeyDown().clear();
  onKeyUp().clear();
}

}  // namespace engine
