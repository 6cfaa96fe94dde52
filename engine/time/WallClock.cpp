/*
 * Keeps one process-wide simulated state and converts between UTC and local time, with the fixed
 * simulated offset while a simulation runs and the system zone otherwise. simulate records a start
 * instant together with the clock's reading, and simulatedNow adds what the clock has moved since.
 * ParseStart turns text into the UTC instant and offset that simulate takes.
 */
#include "engine/time/WallClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace engine {
namespace {

struct SimulatedState {
  DateTime start;
  double clockAtStart = 0.0;
  int utcOffsetMinutes = 0;
  // Borrowed; null means no simulation is running.
  const Clock* clock = nullptr;
};

SimulatedState& state() {
  static SimulatedState simulated;
  return simulated;
}

constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;

// The system zone's offset at a unix time, in seconds east of UTC.
long systemOffsetAt(std::time_t unixSeconds) {
  std::tm parts{};
  localtime_r(&unixSeconds, &parts);
  return parts.tm_gmtoff;
}

}  // namespace

DateTime WallClock::UtcNow() { return DateTime::UtcNow(); }

DateTime WallClock::ToLocal(DateTime utc) {
  if (isSimulated()) return utc.AddTicks(state().utcOffsetMinutes * kTicksPerMinute);
  // floor keeps instants before 1970 in their own second: -0.5 becomes -1, where a plain cast
  // would give 0.
  const auto unix = static_cast<std::time_t>(std::floor(utc.ToUnixSeconds()));
  return utc.AddTicks(systemOffsetAt(unix) * DateTime::kTicksPerSecond);
}

DateTime WallClock::ToUtc(DateTime local) {
  if (isSimulated()) return local.AddTicks(-state().utcOffsetMinutes * kTicksPerMinute);
  // The offset in force at the local time: try the offset of the instant read as UTC, then
  // correct once for a zone change between the two (enough for daylight-saving steps).
  const auto guess = static_cast<std::time_t>(std::floor(local.ToUnixSeconds()));
  // In a zone at +03:00, a local 12:00 is first read as 12:00 UTC; the inner lookup moves it to
  // 09:00 UTC, where the outer lookup takes the final offset.
  long offset = systemOffsetAt(guess - systemOffsetAt(guess));
  return local.AddTicks(-offset * DateTime::kTicksPerSecond);
}

void WallClock::simulate(DateTime start, int utcOffsetMinutes, const Clock& clock) {
  state() = {start, clock.now(), utcOffsetMinutes, &clock};
}

void WallClock::stopSimulating() { state() = {}; }

bool WallClock::isSimulated() { return state().clock != nullptr; }

std::optional<DateTime> WallClock::simulatedNow() {
  const SimulatedState& s = state();
  if (!s.clock) return std::nullopt;
  return s.start.AddSeconds(s.clock->now() - s.clockAtStart);
}

std::optional<WallClock::Start> WallClock::ParseStart(std::string_view text) {
  const std::string copy(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  // %n is not counted in the result, so five fields mean success, and used holds where the seconds
  // or the zone begin.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &year, &month, &day, &hour, &minute, &used) != 5)
    return std::nullopt;
  std::string_view rest = std::string_view(copy).substr(static_cast<std::size_t>(used));
  if (!rest.empty() && rest.front() == ':') {
    int consumed = 0;
    // rest is a suffix of copy, so its data ends in the terminator sscanf needs.
    if (std::sscanf(rest.data(), ":%2d%n", &second, &consumed) != 1) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(consumed));
  }
  int offset = 0;
  if (rest == "Z") {
    offset = 0;
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    int hours = 0, minutes = 0, consumed = 0;
    const std::string zone(rest.substr(1));
    if (std::sscanf(zone.c_str(), "%2d:%2d%n", &hours, &minutes, &consumed) != 2 || consumed != 5 || hours > 14 ||
        minutes > 59)
      return std::nullopt;
    offset = (hours * 60 + minutes) * (rest[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month range is tested before the month indexes the table; February 29 passes here and is
  // checked against the year next.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1] || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return std::nullopt;
  const DateTime local = DateTime::FromYmdHms(year, month, day, hour, minute, second);
  // 23:59 at +03:00 has offset 180 and becomes 20:59 UTC.
  return Start{local.AddTicks(-offset * kTicksPerMinute), offset};
}

}  // namespace engine
