/*
 * Multiplies a graphic's stored colour by its run-time tint, visibility and group alpha: alphas of
 * 0.5, 1, 0.5 and 0.5 give 0.125.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Color Graphic::drawColor(float groupAlpha) const {
  Color c = color_ * tint_;
  c.a *= visibility_ * groupAlpha;
  return c;
}

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>().get(); }

void Graphic::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

}  // namespace engine
