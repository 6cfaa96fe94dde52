/*
 * Builds and combines 3D affine maps. Rotations are made as separate column-major matrices,
 * multiplied together, and then scaled and joined with the position in trs. Composition reuses
 * applyLinear for the columns and apply for the translation, so the right-hand map acts first, as
 * in Affine2.
 */
#include "engine/math/Affine3.h"

#include <cmath>

namespace engine {
namespace {

struct Mat3 {
  float v[3][3];  // [column][row]
};

// x * y: y acts first on a point. Each result column is x applied to the matching column of y.
Mat3 multiply(const Mat3& x, const Mat3& y) {
  Mat3 r{};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      float sum = 0;
      for (int k = 0; k < 3; ++k) sum += x.v[k][row] * y.v[col][k];
      r.v[col][row] = sum;
    }
  return r;
}

// A positive angle turns y towards z here, z towards x in rotationY and x towards y in rotationZ.
Mat3 rotationX(float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
Mat3 rotationY(float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
Mat3 rotationZ(float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

}  // namespace

Affine3 Affine3::trs(Vector3 position, Vector3 euler, Vector3 scale) {
  constexpr float toRad = 3.14159265358979f / 180.0f;
  Mat3 r = rotationZ(euler.z * toRad);
  // Each later rotation is multiplied on the left, giving Y * X * Z, so a point turns about z
  // first. A zero angle would only multiply by the identity, so it is skipped along with its sine
  // and cosine.
  if (euler.x != 0.0f) r = multiply(rotationX(euler.x * toRad), r);
  if (euler.y != 0.0f) r = multiply(rotationY(euler.y * toRad), r);
  Affine3 out;
  const float s[3] = {scale.x, scale.y, scale.z};
  // Scaling whole columns puts the scale to the right of the rotation: points are scaled along
  // their own axes before they are turned.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out.m[col][row] = r.v[col][row] * s[col];
  out.t = position;
  return out;
}

Vector3 Affine3::applyLinear(Vector3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z, m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z,
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z};
}

Vector3 Affine3::apply(Vector3 p) const { return applyLinear(p) + t; }

Affine3 Affine3::operator*(const Affine3& o) const {
  Affine3 r;
  for (int col = 0; col < 3; ++col) {
    const Vector3 column = applyLinear({o.m[col][0], o.m[col][1], o.m[col][2]});
    r.m[col][0] = column.x;
    r.m[col][1] = column.y;
    r.m[col][2] = column.z;
  }
  // The inner translation is a point for the outer map, so it needs apply, which adds this map's t
  // as well.
  r.t = apply(o.t);
  return r;
}

}  // namespace engine
