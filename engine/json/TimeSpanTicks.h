#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A signed duration in 100-nanosecond ticks, the unit of engine::DateTime.
struct TimeSpanTicks {
  static constexpr std::int64_t TicksPerSecond = 10'000'000;

  std::int64_t ticks = 0;

  static constexpr TimeSpanTicks fromSeconds(std::int64_t seconds) { return {seconds * TicksPerSecond}; }
  constexpr double totalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }

  friend constexpr auto operator<=>(const TimeSpanTicks&, const TimeSpanTicks&) = default;
};

// "[-][d.]hh:mm:ss[.fffffff]": ninety seconds is "00:01:30"; exact to the tick.
std::string ToString(TimeSpanTicks value);
// Reads the form above; the seconds may be left out ("01:30" is 1 h 30 min).
std::optional<TimeSpanTicks> ParseTimeSpan(std::string_view text);

}  // namespace engine
