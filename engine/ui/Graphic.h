#pragma once

#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"

namespace engine {

class Canvas;

// Base of the UI widgets that draw (image, text). Its colour multiplies what it draws;
// raycastTarget makes it a touch target that hides what is below it.
class Graphic : public Component, public Drawable {
  ENGINE_DRAWN_PROPERTIES(Graphic, Component)
  ENGINE_DRAWN(Color, color, setColor, Color::white())
  ENGINE_DRAWN(bool, raycastTarget, setRaycastTarget, true)
  // Run-time multipliers that leave `color` alone: the tint of a selectable's transition and
  // the visibility of a toggle's mark. Set by code, never read from files.
  ENGINE_DRAWN_RUNTIME(Color, tint, setTint, Color::white())
  ENGINE_DRAWN_RUNTIME(float, visibility, setVisibility, 1.0f)

 public:
  // What is drawn: color x tint, alpha also x visibility x the enclosing groups' alpha.
  Color drawColor(float groupAlpha) const;
  // The canvas this graphic belongs to (the nearest one above it), or null.
  Canvas* canvas() const;

  void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
