#pragma once

#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

// Base of the UI widgets that draw (image, text). Its colour multiplies what it draws;
// raycastTarget makes it a touch target that hides what is below it.
class Graphic : public Component, public Drawable {
 public:
  Color color() const { return color_; }
  void setColor(Color value) { setDrawn(color_, value); }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool value) { setDrawn(raycastTarget_, value); }

  // Run-time multipliers that leave `color` alone: the tint of a selectable's transition and
  // the visibility of a toggle's mark.
  Color tint() const { return tint_; }
  void setTint(Color value) { setDrawn(tint_, value); }
  float visibility() const { return visibility_; }
  void setVisibility(float value) { setDrawn(visibility_, value); }

  // What is drawn: color x tint, alpha also x visibility x the enclosing groups' alpha.
  Color drawColor(float groupAlpha) const;
  // The canvas this graphic belongs to (the nearest one above it), or null.
  Canvas* canvas() const;

  void Reflect(FieldVisitor& f) override;

 private:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  Color tint_ = Color::white();
  float visibility_ = 1.0f;
};

}  // namespace engine
