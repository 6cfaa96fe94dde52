/*
 * Draws all values from one Mersenne Twister, seeded by random_device on first use unless
 * initState reseeds it.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

}  // namespace

void Random::initState(std::uint64_t seed) { generator().seed(seed); }

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes its upper bound, hence the - 1: range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(generator());
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw on a closed grid so that both ends can come out.
  constexpr std::uint64_t steps = (1ull << 24);
  // Drawing 0 gives t = 0, and drawing steps gives t = 1.
  std::uniform_int_distribution<std::uint64_t> dist(0, steps);
  const double t = static_cast<double>(dist(generator())) / static_cast<double>(steps);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace engine
