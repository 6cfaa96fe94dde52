#pragma once

#include "engine/core/Random.h"

namespace Velquiz {

// Random values on the engine's generator.
class RandomExt {
 public:
  // True with probability one half.
  static bool Random() { return engine::Random::range(0, 2) == 1; }
  static bool RandomBool() { return Random(); }
};

}  // namespace Velquiz
