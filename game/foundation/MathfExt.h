#pragma once

#include <cmath>

namespace Velquiz {

// Clamping, interpolation and growth curves.
class MathfExt {
 public:
  static int Clamp(int value, int min, int max) { return value < min ? min : value > max ? max : value; }
  static double Clamp(double value, double min, double max) { return value < min ? min : value > max ? max : value; }
  // Not clamped: f outside 0..1 extrapolates.
  static double Lerp(double a, double b, float f) { return a + (b - a) * f; }

  // `level` times: the value becomes the ceiling of value x coefficient, worked out in float
  // as the engine does (10 x 1.1f is 11 in float, a little above 11 in double).
  static int Grow(int baseValue, int level, float coefficient) {
    int value = baseValue;
    for (int i = 0; i < level; ++i) {
      const float product = static_cast<float>(value) * coefficient;
      value = static_cast<int>(std::ceil(product));
    }
    return value;
  }

  // `level` times: add value x coefficient - value; with isMoreThanOne an increase below 1 becomes 1.
  static double Grow(double baseValue, int level, float coefficient, bool isMoreThanOne) {
    double value = baseValue;
    for (int i = 0; i < level; ++i) {
      double increase = value * coefficient - value;
      if (isMoreThanOne && increase < 1) increase = 1;
      value += increase;
    }
    return value;
  }
};

}  // namespace Velquiz
