#include "engine/time/WallClock.h"

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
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
  // RFC 3339's shape first (date::parse alone would take one-digit fields): YYYY-MM-DD, "T",
  // "t" or a space, hh:mm:ss, an optional fraction, then "Z", "z" or +hh:mm / -hh:mm.
  const auto digits = [&](std::size_t from, std::size_t count) {
    if (from + count > text.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    return true;
  };
  if (!digits(0, 4) || text.size() < 20 || text[4] != '-' || !digits(5, 2) || text[7] != '-' || !digits(8, 2) ||
      (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !digits(11, 2) || text[13] != ':' || !digits(14, 2) ||
      text[16] != ':' || !digits(17, 2))
    return std::nullopt;
  std::string normal(text.substr(0, 19));
  normal[10] = 'T';
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at + 1) return std::nullopt;
    // Ticks are 100 ns: seven digits of the fraction count.
    normal += text.substr(at, std::min<std::size_t>(end - at, 8));
    at = end;
  }
  const std::string_view zone = text.substr(at);
  if (zone == "Z" || zone == "z") {
    normal += "+00:00";
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digits(at + 1, 2) && zone[3] == ':' &&
             digits(at + 4, 2)) {
    normal += zone;
  } else {
    return std::nullopt;
  }

  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;
  date::sys_time<Ticks> utc;
  std::chrono::minutes offset{};
  std::istringstream in(normal);
  in >> date::parse("%FT%T%Ez", utc, offset);
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  const auto ticks = utc.time_since_epoch().count();
  const auto ymd = date::year_month_day(date::floor<date::days>(utc));
  if (offset > std::chrono::hours(14) || offset < -std::chrono::hours(14) || ymd.year() < date::year(1) ||
      ymd.year() > date::year(9999))
    return std::nullopt;
  return Start{DateTime(DateTime::kUnixEpochTicks + ticks), static_cast<int>(offset.count())};
}

}  // namespace engine
