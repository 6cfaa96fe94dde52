#pragma once

#include <vector>

#include "engine/math/Affine2.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"

namespace engine {

// Rays spread evenly around the middle of the object's rectangle, each `raySize` (width,
// length in the object's units) from the middle outwards, drawn with the image's sprite and
// colour. One component draws them all in its object's frame, so turning or moving the
// object lays out nothing but the object itself (a glow turning behind a title).
class RayFan final : public Image {
 public:
  // None below 0.
  void setRays(int value) { setDrawn(rays_, value < 0 ? 0 : value); }

  ENGINE_DRAWN_PROPERTIES(RayFan, Image)
  ENGINE_DRAWN_OWN_SETTER(int, rays, setRays, 12)
  ENGINE_DRAWN(Vector2, raySize, setRaySize, Vector2{44, 250})

 public:
  void draw(const DrawContext& context) override;
  void Reflect(FieldVisitor& f) override;

 private:
  std::vector<Affine2> turns_;  // each ray's turn, made once per count
};

}  // namespace engine
