#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clipsynth {

struct Clip {
  std::string name;  // file name without ".wav"
  std::vector<std::int16_t> samples;
  int rate = 22050;
};

// Every clip of the game, in a fixed order; the same output on every run.
std::vector<Clip> allClips();

}  // namespace clipsynth
