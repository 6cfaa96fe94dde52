/*
 * Turns the sprite's properties into one ShapeCommand per draw call and hands it to the context.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Shape.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::SpriteRenderer, "SpriteRenderer")

namespace engine {

void SpriteRenderer::draw(const DrawContext& context) {
  ShapeCommand shape;
  // Multiplied on the right of toScreen, the flip mirrors in the object's own space, before any
  // rotation applies.
  const Affine2 flip = Affine2::scaling({flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f});
  shape.toScreen = context.toScreen * flip;
  // Starting at minus half the size keeps the origin central, so a flip doesn't shift the sprite:
  // size 2 x 1 gives {-1, -0.5, 2, 1}.
  shape.rect = {-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y};
  shape.color = color_.withAlpha(color_.a * context.alpha);
  shape.style = SpriteLibrary::get(sprite_);
  context.add(shape);
}

void SpriteRenderer::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

}  // namespace engine
