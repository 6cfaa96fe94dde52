#pragma once

#include <cstring>

#include "engine/math/Affine2.h"
#include "engine/math/Vector.h"

namespace engine {

// A 3D affine map (3x3 linear part, column-major, plus a translation). Object transforms
// compose in 3D; drawing uses the orthographic projection onto the x/y plane (toAffine2),
// which keeps a flat picture tilted about x or y looking foreshortened.
struct Affine3 {
  // m[column][row]
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 t;

  static Affine3 identity() { return {}; }
  // Translation, then rotation by Euler angles in degrees (z first, then x, then y), then scale:
  // the order in which the engine this mirrors applies them.
  static Affine3 trs(Vector3 position, Vector3 eulerDegrees, Vector3 scale);

  Vector3 apply(Vector3 p) const;
  Vector3 applyLinear(Vector3 v) const;
  Affine3 operator*(const Affine3& o) const;
  Affine2 toAffine2() const { return {m[0][0], m[0][1], m[1][0], m[1][1], t.x, t.y}; }
};

// The matrix of the last position, rotation and scale asked for, recomputed only when one of
// them changed (objects that do not move cost no trigonometry per frame).
class TrsCache {
 public:
  const Affine3& get(Vector3 position, Vector3 eulerDegrees, Vector3 scale) {
    if (!valid_ || !sameBits(position, position_) || !sameBits(eulerDegrees, euler_) || !sameBits(scale, scale_)) {
      matrix_ = Affine3::trs(position, eulerDegrees, scale);
      position_ = position;
      euler_ = eulerDegrees;
      scale_ = scale;
      valid_ = true;
    }
    return matrix_;
  }

 private:
  // Bit for bit (signed zeros differ), so the cached matrix is exactly the one computed anew.
  static bool sameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
  Affine3 matrix_;
  Vector3 position_, euler_, scale_;
  bool valid_ = false;
};

}  // namespace engine
