#pragma once

#include <string>

#include "engine/math/Vector.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"

namespace engine {

// A sprite (a named shape, see SpriteLibrary) drawn at its object's transform, `size` world
// units large and centred on the object.
class SpriteRenderer : public Component, public Drawable {
 public:
  int sortingOrder() const override { return sortingOrder_; }
  void setSortingOrder(int value) { setDrawn(sortingOrder_, value); }

  ENGINE_DRAWN_PROPERTIES(SpriteRenderer, Component)
  ENGINE_DRAWN(std::string, sprite, setSprite, "")
  ENGINE_DRAWN(Color, color, setColor, Color::white())
  ENGINE_DRAWN(Vector2, size, setSize, Vector2::one())
  ENGINE_DRAWN(bool, flipX, setFlipX, false)
  ENGINE_DRAWN(bool, flipY, setFlipY, false)
  ENGINE_DRAWN_FIELD(int, sortingOrder, setSortingOrder, 0)

 public:
  void draw(const DrawContext& context) override;
  void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
