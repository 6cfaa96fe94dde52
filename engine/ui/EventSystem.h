#pragma once

#include <map>
#include <memory>

#include "engine/math/Vector.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Component;
class FrameBuilder;
class GameObject;

// Turns pointer input into widget events. A press goes to the pointer handler of the
// topmost touch target under the pointer (searched from the hit object up through its
// parents; only active and enabled components count). Dragging goes to the handler that took
// the press; a release over that same handler is a click. Hovering (a mouse) enters and
// exits handlers.
class EventSystem {
 public:
  explicit EventSystem(const FrameBuilder& frames) : frames_(frames) {}

  void pointerDown(Vector2 position, int pointerId);
  void pointerUp(Vector2 position, int pointerId);
  void pointerMove(Vector2 position, int pointerId);
  // Forgets presses and hovering (scene changes).
  void reset();

  // The handler's component under a point, or null.
  Component* handlerAt(Vector2 position) const;

 private:
  struct Target {
    std::weak_ptr<Component> component;
    PointerHandler* handler = nullptr;
    PointerHandler* get() const;
  };
  Target targetAt(Vector2 position) const;
  PointerEventData eventFor(const Target& target, Vector2 position, int pointerId) const;

  const FrameBuilder& frames_;
  std::map<int, Target> pressed_;
  Target hovered_;
};

}  // namespace engine
