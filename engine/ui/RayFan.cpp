/*
 * Draws a fan by letting the image code produce one ray and then copying that command with a
 * different turn for each ray.
 */
#include "engine/ui/RayFan.h"

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::RayFan, "RayFan")

namespace engine {

void RayFan::draw(const DrawContext& context) {
  if (rays_ <= 0) return;
  // One ray as the image would draw it, then turned copies of it about the middle.
  auto& out = *context.out;
  const std::size_t first = out.size();
  // Width 44 and length 250 give a rectangle from x -22 to 22 and y 0 to 250, so the ray starts at
  // the turning point.
  Image::draw({Affine2::identity(), {-raySize_.x * 0.5f, 0, raySize_.x, raySize_.y}, context.alpha, &out});
  // The copying below relies on exactly one new command.
  if (out.size() != first + 1) return;
  if (turns_.size() != static_cast<std::size_t>(rays_)) {
    turns_.clear();
    for (int i = 0; i < rays_; ++i)
      turns_.push_back(Affine2::rotation(360.0f * static_cast<float>(i) / static_cast<float>(rays_)));
  }
  const Affine2 toMiddle = context.toScreen * Affine2::translation(context.rect.center());
  out.reserve(first + turns_.size());
  std::get<ShapeCommand>(out[first]).toScreen = toMiddle * turns_[0];
  for (std::size_t i = 1; i < turns_.size(); ++i) {
    out.push_back(out[first]);
    std::get<ShapeCommand>(out.back()).toScreen = toMiddle * turns_[i];
  }
}

void RayFan::Reflect(FieldVisitor& f) {
  Image::Reflect(f);
  drawnProperties().reflect(*this, f);
  // Keeps the count from going negative when it comes from data.
  if (f.reading() && rays_ < 0) rays_ = 0;
}

}  // namespace engine
