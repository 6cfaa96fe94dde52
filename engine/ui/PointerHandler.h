#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

// A pointer event as a handler sees it.
struct PointerEventData {
  Vector2 position;       // screen pixels, y down
  Vector2 localPosition;  // in the handler's rectangle (its own units, y up, origin at the pivot)
  Rect rect;              // the handler's rectangle in its own units
  int pointerId = 0;
};

// Components that take touches derive from this as well. A touch goes to the first handler
// found on the topmost hit graphic's object or its ancestors; a click is a release over the
// same handler that took the press.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
};

}  // namespace engine
