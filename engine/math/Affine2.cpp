/*
 * The trigonometric and inverse parts of the 2D map, along with measures of what the map does to
 * lengths and rectangles.
 */
#include "engine/math/Affine2.h"

#include <algorithm>
#include <cmath>

namespace engine {

Affine2 Affine2::rotation(float degrees) {
  const float radians = degrees * 3.14159265358979f / 180.0f;
  const float cs = std::cos(radians);
  const float sn = std::sin(radians);
  // Positive angles turn x towards y: 90 degrees takes (1, 0) to about (0, 1).
  return {cs, sn, -sn, cs, 0, 0};
}

std::optional<Affine2> Affine2::inverse() const {
  const float det = determinant();
  // A map that flattens the plane has no inverse. The determinant is an area ratio, so a uniform
  // scale below about 1e-6 counts as flat too.
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  const float inv = 1.0f / det;
  Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
  // The inverse must undo the translation after the linear part is inverted, so the offset is the
  // old one sent through the new linear part and negated.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

float Affine2::scaleFactor() const { return std::sqrt(std::fabs(determinant())); }

// A quarter turn gives false even though it keeps rectangles upright; mirroring gives true.
bool Affine2::axisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }

Rect Affine2::bounds(const Rect& r) const {
  // All four corners are needed because a rotation can make any of them the extreme one. A 2 by 1
  // rectangle at the origin turned by 90 degrees gives about x = -1, y = 0, width 1, height 2.
  const Vector2 corners[4] = {apply({r.x, r.y}), apply({r.x + r.width, r.y}), apply({r.x, r.y + r.height}),
                              apply({r.x + r.width, r.y + r.height})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const auto& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
