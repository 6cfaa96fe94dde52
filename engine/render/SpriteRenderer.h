/*
 * Holds the look of one scene component: sprite name, tint, size, flips and sorting order. The
 * getters return the stored fields, while each setter hands its field and the new value to
 * setDrawn, giving changes one common path. draw reads the fields afresh on each call.
 */
#pragma once

#include <string>

#include "engine/math/Vector.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"

namespace engine {

// A sprite (a named shape, see SpriteLibrary) drawn at its object's transform, `size` world
// units large and centred on the object.
class SpriteRenderer : public Component, public Drawable {
 public:
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string value) { setDrawn(sprite_, std::move(value)); }
  Color color() const { return color_; }
  void setColor(Color value) { setDrawn(color_, value); }
  Vector2 size() const { return size_; }
  // A width or height of 0 or less draws nothing, as the rasterizer skips such rectangles;
  // mirroring is done with the flips.
  void setSize(Vector2 value) { setDrawn(size_, value); }
  bool flipX() const { return flipX_; }
  void setFlipX(bool value) { setDrawn(flipX_, value); }
  bool flipY() const { return flipY_; }
  void setFlipY(bool value) { setDrawn(flipY_, value); }
  int sortingOrder() const override { return sortingOrder_; }
  void setSortingOrder(int value) { setDrawn(sortingOrder_, value); }

  void draw(const DrawContext& context) override;
  void Reflect(FieldVisitor& f) override;

 private:
  std::string sprite_;
  Color color_ = Color::white();
  Vector2 size_ = Vector2::one();
  bool flipX_ = false;
  bool flipY_ = false;
  int sortingOrder_ = 0;
};

}  // namespace engine
