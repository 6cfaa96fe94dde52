#include "engine/json/TimeSpanTicks.h"

#include <cstdio>
#include <limits>

#include "engine/text/Trim.h"

namespace engine {
namespace {

constexpr std::int64_t TicksPerSecond = TimeSpanTicks::TicksPerSecond;
constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

// A small cursor over the text for the fixed-width forms below.
struct Reader {
  std::string_view text;
  std::size_t pos = 0;

  bool done() const { return pos == text.size(); }
  // Moves on only when the character matches, so callers can use it to test for an optional part
  // without losing their place.
  bool accept(char c) {
    if (pos < text.size() && text[pos] == c) return ++pos, true;
    return false;
  }
  // Reads between minDigits and maxDigits digits.
  std::optional<std::int64_t> digits(std::size_t minDigits, std::size_t maxDigits, std::size_t* count = nullptr) {
    // With the limits used here, at most 8 digits, the value cannot overflow. Digits beyond
    // maxDigits stay in the text and make a later step fail: in "00:123" the 3 is left over and
    // done() is false.
    std::int64_t value = 0;
    std::size_t n = 0;
    while (n < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + (text[pos] - '0');
      ++pos, ++n;
    }
    if (n < minDigits) return std::nullopt;
    if (count) *count = n;
    return value;
  }
  // A fraction of a second of 1 to 7 digits, as ticks.
  std::optional<std::int64_t> fraction() {
    std::size_t n = 0;
    auto value = digits(1, 7, &n);
    if (!value) return std::nullopt;
    // Pads to seven places so that the digits count ticks: "5" becomes 5000000 (half a second),
    // while "05" has n = 2 and becomes 500000.
    for (; n < 7; ++n) *value *= 10;
    return value;
  }
};

}  // namespace

// Example: -15000000 ticks have magnitude 15000000, which leaves 1 second and a fraction of
// 5000000, written as "-00:00:01.5000000". Days and fraction appear only when they are not zero.
std::string ToString(TimeSpanTicks value) {
  const bool negative = value.ticks < 0;
  // Magnitude as unsigned so that the most negative span does not overflow.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value.ticks) : static_cast<std::uint64_t>(value.ticks);
  const std::uint64_t days = magnitude / TicksPerDay;
  std::uint64_t rest = magnitude % TicksPerDay;
  const auto hours = rest / TicksPerHour;
  rest %= TicksPerHour;
  const auto minutes = rest / TicksPerMinute;
  rest %= TicksPerMinute;
  const auto seconds = rest / TicksPerSecond;
  const auto fraction = rest % TicksPerSecond;
  std::string out = negative ? "-" : "";
  char buffer[64];
  if (days > 0) {
    std::snprintf(buffer, sizeof buffer, "%llu.", static_cast<unsigned long long>(days));
    out += buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(hours),
                static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(seconds));
  out += buffer;
  if (fraction > 0) {
    std::snprintf(buffer, sizeof buffer, ".%07llu", static_cast<unsigned long long>(fraction));
    out += buffer;
  }
  return out;
}

std::optional<TimeSpanTicks> ParseTimeSpan(std::string_view text) {
  Reader r{trim(text, " \t")};
  const bool negative = r.accept('-');
  // Either "d.hh:mm..." or "hh:mm...": read the first number and look at what follows.
  std::size_t count = 0;
  const auto first = r.digits(1, 8, &count);
  if (!first) return std::nullopt;
  std::int64_t days = 0;
  std::int64_t hours = *first;
  if (r.accept('.')) {
    days = *first;
    const auto h = r.digits(1, 2);
    if (!h) return std::nullopt;
    hours = *h;
  } else if (count > 2) {
    return std::nullopt;
  }
  if (!r.accept(':')) return std::nullopt;
  const auto minutes = r.digits(1, 2);
  if (!minutes) return std::nullopt;
  std::int64_t seconds = 0;
  std::int64_t fraction = 0;
  if (r.accept(':')) {
    const auto s = r.digits(1, 2);
    if (!s) return std::nullopt;
    seconds = *s;
    if (r.accept('.')) {
      const auto f = r.fraction();
      if (!f) return std::nullopt;
      fraction = *f;
    }
  }
  if (!r.done() || hours > 23 || *minutes > 59 || seconds > 59) return std::nullopt;
  // 10675199 days is the longest span 64-bit ticks hold.
  if (days > 10'675'199) return std::nullopt;
  // Summed unsigned: every part is non-negative and the total may pass the signed range.
  const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
  const std::uint64_t ticks = u(days) * u(TicksPerDay) + u(hours) * u(TicksPerHour) + u(*minutes) * u(TicksPerMinute) +
                              u(seconds) * u(TicksPerSecond) + u(fraction);
  if (ticks > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  const auto signedTicks = static_cast<std::int64_t>(ticks);
  return TimeSpanTicks{negative ? -signedTicks : signedTicks};
}

}  // namespace engine
