#pragma once

#include <vector>

#include "engine/math/Affine2.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"

namespace engine {

// Where a component draws: its object's rectangle (UI) or unit square (world) in local
// units, the map from there to screen pixels, and the opacity of enclosing groups.
struct DrawContext {
  Affine2 toScreen;
  Rect rect;
  float alpha = 1.0f;
  std::vector<DrawCommand>* out = nullptr;

  void add(DrawCommand command) const { out->push_back(std::move(command)); }
};

// A component that puts something on the screen. The frame builder calls draw() for every
// active and enabled one, in drawing order.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void draw(const DrawContext& context) = 0;
  // Order among world-space drawables (higher on top); UI draws in hierarchy order.
  virtual int sortingOrder() const { return 0; }
};

}  // namespace engine
