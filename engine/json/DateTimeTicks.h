#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A UTC moment counted in 100-nanosecond ticks since 0001-01-01 00:00:00, the count
// stored data uses for dates.
struct DateTimeTicks {
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
  // 9999-12-31 23:59:59.9999999, the last representable moment.
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
  // 1970-01-01 00:00:00.
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  std::int64_t ticks = 0;

  static DateTimeTicks utcNow();
  // Nullopt outside 0..MaxTicks.
  static std::optional<DateTimeTicks> fromTicks(std::int64_t ticks);
  // Nullopt for a date or time of day that does not exist.
  static std::optional<DateTimeTicks> fromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                                int second = 0, int fractionTicks = 0);

  friend auto operator<=>(const DateTimeTicks&, const DateTimeTicks&) = default;
};

// A signed duration in 100-nanosecond ticks.
struct TimeSpanTicks {
  std::int64_t ticks = 0;

  static TimeSpanTicks fromSeconds(std::int64_t seconds) { return {seconds * DateTimeTicks::TicksPerSecond}; }
  double totalSeconds() const { return static_cast<double>(ticks) / DateTimeTicks::TicksPerSecond; }

  friend auto operator<=>(const TimeSpanTicks&, const TimeSpanTicks&) = default;
};

// "2024-05-01T12:34:56.1234567Z": sortable, culture-independent, exact to the tick.
std::string ToString(DateTimeTicks value);
// Reads "yyyy-MM-ddTHH:mm:ss", optionally with a fraction of 1 to 7 digits and a "Z".
std::optional<DateTimeTicks> ParseDateTime(std::string_view text);

// "[-][d.]hh:mm:ss[.fffffff]": ninety seconds is "00:01:30".
std::string ToString(TimeSpanTicks value);
// Reads the form above; the seconds may be left out ("01:30" is 1 h 30 min).
std::optional<TimeSpanTicks> ParseTimeSpan(std::string_view text);

}  // namespace engine
