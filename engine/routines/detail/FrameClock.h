#pragma once

#include "engine/time/Time.h"

namespace engine::detail {

// The frame clock a routine's waits read: the one its runner was given, else the current
// world's.
struct FrameClock {
  const TimeState* state;
  int frameCount() const { return state ? state->frameCount : Time::frameCount(); }
  double time() const { return state ? state->time : Time::timeAsDouble(); }
  double unscaledTime() const {
    return state ? static_cast<double>(static_cast<float>(state->unscaledTime))
                 : static_cast<double>(Time::unscaledTime());
  }
};

}  // namespace engine::detail
