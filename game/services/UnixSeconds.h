#pragma once

#include <cstdint>
#include <limits>

#include "engine/time/DateTime.h"

namespace Velquiz {

// Whole seconds since 1970-01-01 00:00 UTC, cut towards zero, saturated to 32 bits.
inline std::int32_t UnixSeconds(const engine::DateTime& moment) {
  const std::int64_t ticks = moment.Ticks() - engine::DateTime::kUnixEpochTicks;
  const std::int64_t seconds = ticks / engine::DateTime::kTicksPerSecond;  // truncates towards zero
  if (seconds > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (seconds < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(seconds);
}

}  // namespace Velquiz
