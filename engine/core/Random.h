#pragma once

#include <cstdint>

namespace engine {

// The engine's one random generator. Main thread only; seed it for reproducible runs.
class Random {
 public:
  static void initState(std::uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  static float value();
};

}  // namespace engine
