#pragma once

#include "engine/core/Random.h"
#include "engine/render/Color.h"

namespace Velquiz {

// Random values on the engine's generator.
class RandomExt {
 public:
  // True with probability one half.
  static bool Random() { return engine::Random::range(0, 2) == 1; }
  static bool RandomBool() { return Random(); }
  // Red, green and blue each uniform in [0, 1]; alpha 1.
  static engine::Color RandomColor() {
    return {engine::Random::range(0.0f, 1.0f), engine::Random::range(0.0f, 1.0f), engine::Random::range(0.0f, 1.0f),
            1.0f};
  }
};

}  // namespace Velquiz
