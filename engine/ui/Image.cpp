/*
 * Turns an image's fields into a single shape command per draw. The look comes from the image's
 * own shape if it has one, otherwise from a pointer into the sprite library that is cached between
 * draws. Changing the sprite, by setter or by reading fields, clears that pointer, and the next
 * draw that needs it looks it up again.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Shape.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(engine::Image, "Image")

namespace engine {

const char* ToString(Image::Type type) {
  switch (type) {
    case Image::Type::Simple: return "Simple";
    case Image::Type::Sliced: return "Sliced";
    case Image::Type::Tiled: return "Tiled";
    case Image::Type::Filled: return "Filled";
  }
  return "Simple";
}

void Image::setFillAmount(float value) { setDrawn(fillAmount_, std::clamp(value, 0.0f, 1.0f)); }

void Image::draw(const DrawContext& context) {
  ShapeCommand shape;
  shape.toScreen = context.toScreen;
  shape.rect = context.rect;
  shape.color = drawColor(context.alpha);
  // A pointer taken under an earlier library generation is never used again; it is fetched anew
  // along with the generation it belongs to.
  if (!shape_ && (!spriteStyle_ || spriteGeneration_ != SpriteLibrary::generation())) {
    spriteGeneration_ = SpriteLibrary::generation();
    spriteStyle_ = &SpriteLibrary::get(sprite_);
  }
  shape.style = shape_ ? *shape_ : *spriteStyle_;
  if (preserveAspect_ && shape.rect.width > 0 && shape.rect.height > 0) {
    // Shapes have no native size; keep them square in the middle of the rectangle.
    const float side = std::min(shape.rect.width, shape.rect.height);
    const Vector2 c = shape.rect.center();
    // A 200 x 100 rectangle gives a side of 100, starting 50 in from the left.
    shape.rect = {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
  }
  if (type_ == Type::Filled) {
    shape.fill.enabled = true;
    shape.fill.method = fillMethod_;
    shape.fill.origin = fillOrigin_;
    shape.fill.amount = fillAmount_;
    shape.fill.clockwise = fillClockwise_;
  }
  context.add(shape);
}

void Image::Reflect(FieldVisitor& f) {
  Graphic::Reflect(f);
  f("sprite", sprite_);
  // Reading writes sprite_ directly, past setSprite, so the cached style must be dropped here.
  if (f.reading()) spriteStyle_ = nullptr;
  f("type", type_);
  f("fillMethod", fillMethod_);
  f("fillOrigin", fillOrigin_);
  f("fillAmount", fillAmount_);
  f("fillClockwise", fillClockwise_);
  f("preserveAspect", preserveAspect_);
  nlohmann::json shape = shape_ ? nlohmann::json(*shape_) : nlohmann::json();
  f("shape", shape);
  if (f.reading() && !shape.is_null()) {
    // A shape that fails to parse throws before the assignment, so shape_ keeps its earlier value
    // and the remaining fields still load.
    try {
      shape_ = shape.get<ShapeStyle>();
    } catch (const std::exception& e) {
      Log::warning("Image on '" + gameObject().path() + "': shape could not be read: " + e.what());
    }
  }
  // Reading also bypasses the clamp in setFillAmount, so it is repeated here.
  if (f.reading()) fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
}

}  // namespace engine
