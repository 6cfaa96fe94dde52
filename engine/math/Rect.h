/*
 * A plain rectangle value that stores a corner and a size and derives its other points on demand.
 */
#pragma once

#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle: x, y is its minimum corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 size() const { return {width, height}; }
  // All edges count as inside, so a point on the shared edge of two neighbours is in both. A
  // negative width or height contains nothing.
  constexpr bool contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
