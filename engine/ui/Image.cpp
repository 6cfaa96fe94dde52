/*
 * Turns an image's properties into one shape command per draw, in the colour the base class works
 * out. The look comes from the inline shape if there is one, else from the sprite library through
 * a cached pointer. That pointer has to be dropped whenever the sprite name may have changed,
 * which both the setter and reading do.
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

void reflectValue(FieldVisitor& f, const char* name, std::optional<ShapeStyle>& shape, Component& owner) {
  nlohmann::json data = shape ? nlohmann::json(*shape) : nlohmann::json();
  f(name, data);
  // A null leaves the present shape alone. So does a failed parse, since the assignment happens
  // after the conversion has succeeded.
  if (!f.reading() || data.is_null()) return;
  try {
    shape = data.get<ShapeStyle>();
  } catch (const std::exception& e) {
    Log::warning("Image on '" + owner.gameObject().path() + "': shape could not be read: " + e.what());
  }
}

// Gives a value that differs from the one passed in: nothing for a set shape, an ellipse for an
// unset one.
std::optional<ShapeStyle> otherValue(const std::optional<ShapeStyle>& shape, const Component&) {
  if (shape) return std::nullopt;
  ShapeStyle ellipse;
  ellipse.kind = ShapeKind::Ellipse;
  return ellipse;
}

void Image::setSprite(std::string value) {
  if (value == sprite_) return;
  // The draw looks the style up again when the pointer is null; without this the old sprite would
  // stay on screen.
  spriteStyle_ = nullptr;
  setDrawn(sprite_, std::move(value));
}

void Image::setFillAmount(float value) { setDrawn(fillAmount_, std::clamp(value, 0.0f, 1.0f)); }

void Image::draw(const DrawContext& context) {
  ShapeCommand shape;
  shape.toScreen = context.toScreen;
  shape.rect = context.rect;
  shape.color = drawColor(context.alpha);
  // The pointer leads into the library, so a new generation forces a fresh look-up before it is
  // used again.
  if (!shape_ && (!spriteStyle_ || spriteGeneration_ != SpriteLibrary::generation())) {
    spriteGeneration_ = SpriteLibrary::generation();
    spriteStyle_ = &SpriteLibrary::get(sprite_);
  }
  shape.style = shape_ ? *shape_ : *spriteStyle_;
  if (preserveAspect_ && shape.rect.width > 0 && shape.rect.height > 0) {
    // Shapes have no native size; keep them square in the middle of the rectangle.
    const float side = std::min(shape.rect.width, shape.rect.height);
    const Vector2 c = shape.rect.center();
    // A 200 x 100 rectangle becomes 100 x 100, starting 50 units further right.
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
  drawnProperties().reflect(*this, f);
  if (!f.reading()) return;
  spriteStyle_ = nullptr;
  // Data being read may hold an amount outside the range that the setter keeps.
  fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
}

}  // namespace engine
