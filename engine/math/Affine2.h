#pragma once

#include <optional>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

// A 2D affine map p -> (a*x + c*y + tx, b*x + d*y + ty). Widgets carry one from their local
// rectangle to screen pixels, so rotation, scale and the y flip all come out of one product.
struct Affine2 {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  static constexpr Affine2 identity() { return {}; }
  constexpr bool operator==(const Affine2&) const = default;
  static constexpr Affine2 translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2 scaling(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 rotation(float degrees);

  constexpr Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vector2 applyLinear(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this * other: other is applied first.
  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr float determinant() const { return a * d - b * c; }
  std::optional<Affine2> inverse() const;
  // How many target units one source unit covers on average (sqrt of the area ratio).
  float scaleFactor() const;
  // True when the map only scales and translates (no rotation, no shear).
  bool axisAligned() const;
  // The bounding box of a rectangle after the map.
  Rect bounds(const Rect& r) const;
};

}  // namespace engine
