/*
 * Converts dates and durations between tick counts, calendar fields and text. Dates go through a
 * day count relative to 1970, which is shifted to start at year 1 and then scaled to ticks.
 * Parsing steps a small cursor over the trimmed text and must consume all of it; the date parser
 * checks only the shape and leaves the ranges to fromCivil. Failures are reported as nullopt,
 * while printing a date clamps ticks that are out of range.
 */
#include "engine/json/DateTimeTicks.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace engine {
namespace {

constexpr std::int64_t TicksPerMinute = 60 * DateTimeTicks::TicksPerSecond;
constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t DaysToUnixEpoch = 719'162;

// Proleptic Gregorian day counts relative to 1970-01-01 (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end of its year.
  y -= m <= 2;
  // An era is 400 years, or 146097 days, after which the calendar repeats. The adjustment for
  // negative years makes the division round down instead of towards zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year with 1 March as 0. For 1 May, m - 3 is 2 and (153 * 2 + 2) / 5 is 61, the days
  // of March and April together.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The last term moves the origin from 0000-03-01 to 1970-01-01. For 2024-05-01 the era is 5 and
  // the day within it 8827, so 730485 + 8827 - 719468 gives 19844.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of daysFromCivil, undoing its steps in reverse: era, year of the era, day of the
// March-based year, then month and day. 19844 gives back 2024-05-01.
Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far, so that dividing by 365 gives the right year even on
  // the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0, so day 61 gives (5 * 61 + 2) / 153 = 2, which is May.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February were counted with the previous year, so their year goes up by one here.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// A small cursor over the text for the fixed-width forms below.
struct Reader {
  std::string_view text;
  std::size_t pos = 0;

  bool done() const { return pos == text.size(); }
  bool accept(char c) {
    if (pos < text.size() && text[pos] == c) return ++pos, true;
    return false;
  }
  // Reads between minDigits and maxDigits digits.
  std::optional<std::int64_t> digits(std::size_t minDigits, std::size_t maxDigits, std::size_t* count = nullptr) {
    std::int64_t value = 0;
    std::size_t n = 0;
    // Stops at maxDigits, leaving further digits for the caller's next check to reject. The
    // callers here ask for at most 8 digits, so the value cannot overflow. A failed read does not
    // move the cursor back.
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
    // Scales by the number of digits read, since ".5" means half a second: 5 with one digit
    // becomes 5,000,000 ticks. Leading zeros count as digits, so ".05" becomes 500,000.
    for (; n < 7; ++n) *value *= 10;
    return value;
  }
};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

DateTimeTicks DateTimeTicks::utcNow() {
  using Tick = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
  // Relies on system_clock counting from 1970-01-01 UTC; the cast drops anything finer than a
  // tick.
  const auto sinceEpoch = std::chrono::duration_cast<Tick>(std::chrono::system_clock::now().time_since_epoch());
  return {UnixEpochTicks + sinceEpoch.count()};
}

std::optional<DateTimeTicks> DateTimeTicks::fromTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
  return DateTimeTicks{ticks};
}

std::optional<DateTimeTicks> DateTimeTicks::fromCivil(int year, int month, int day, int hour, int minute,
                                                      int second, int fractionTicks) {
  // The order matters: the month is checked before daysInMonth uses it as an index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;
  // Second 60 is refused, so a leap second cannot be expressed.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  if (fractionTicks < 0 || fractionTicks >= TicksPerSecond) return std::nullopt;
  // The helper counts from 1970 while ticks count from year 1. For 1970-01-01 the helper returns
  // 0, leaving 719162 days, which is exactly UnixEpochTicks.
  const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                            DaysToUnixEpoch;
  return DateTimeTicks{days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
                       second * TicksPerSecond + fractionTicks};
}

std::string ToString(DateTimeTicks value) {
  // The ticks field is public and may hold any number. Clamping keeps the year within 0001 to
  // 9999, and so at the four digits that sorting the text depends on.
  const std::int64_t ticks = value.ticks < 0 ? 0 : (value.ticks > DateTimeTicks::MaxTicks ? DateTimeTicks::MaxTicks : value.ticks);
  const std::int64_t days = ticks / DateTimeTicks::TicksPerDay;
  std::int64_t rest = ticks % DateTimeTicks::TicksPerDay;
  const Civil date = civilFromDays(days - DaysToUnixEpoch);
  const auto hour = rest / TicksPerHour;
  rest %= TicksPerHour;
  const auto minute = rest / TicksPerMinute;
  rest %= TicksPerMinute;
  const auto second = rest / DateTimeTicks::TicksPerSecond;
  const auto fraction = rest % DateTimeTicks::TicksPerSecond;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ",
                static_cast<long long>(date.year), date.month, date.day, static_cast<long long>(hour),
                static_cast<long long>(minute), static_cast<long long>(second), static_cast<long long>(fraction));
  return buffer;
}

std::optional<DateTimeTicks> ParseDateTime(std::string_view text) {
  Reader r{trimmed(text)};
  const auto year = r.digits(4, 4);
  if (!year || !r.accept('-')) return std::nullopt;
  const auto month = r.digits(2, 2);
  if (!month || !r.accept('-')) return std::nullopt;
  const auto day = r.digits(2, 2);
  if (!day || !(r.accept('T') || r.accept(' '))) return std::nullopt;
  const auto hour = r.digits(2, 2);
  if (!hour || !r.accept(':')) return std::nullopt;
  const auto minute = r.digits(2, 2);
  if (!minute || !r.accept(':')) return std::nullopt;
  const auto second = r.digits(2, 2);
  if (!second) return std::nullopt;
  // Stays 0 when there is no fraction, but a "." with no digit after it is an error.
  std::int64_t fraction = 0;
  if (r.accept('.')) {
    const auto f = r.fraction();
    if (!f) return std::nullopt;
    fraction = *f;
  }
  // The "Z" is optional and changes nothing, as the time is taken as UTC either way. An offset
  // such as "+02:00" is left unread and fails the check below.
  r.accept('Z');
  if (!r.done()) return std::nullopt;
  return DateTimeTicks::fromCivil(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day),
                                  static_cast<int>(*hour), static_cast<int>(*minute), static_cast<int>(*second),
                                  static_cast<int>(fraction));
}

std::string ToString(TimeSpanTicks value) {
  const bool negative = value.ticks < 0;
  // Magnitude as unsigned so that the most negative span does not overflow.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value.ticks)
                                           : static_cast<std::uint64_t>(value.ticks);
  const std::uint64_t days = magnitude / DateTimeTicks::TicksPerDay;
  std::uint64_t rest = magnitude % DateTimeTicks::TicksPerDay;
  const auto hours = rest / TicksPerHour;
  rest %= TicksPerHour;
  const auto minutes = rest / TicksPerMinute;
  rest %= TicksPerMinute;
  const auto seconds = rest / DateTimeTicks::TicksPerSecond;
  const auto fraction = rest % DateTimeTicks::TicksPerSecond;
  std::string out = negative ? "-" : "";
  char buffer[64];
  // Days appear only when there are some, and the fraction below only when it is not zero: 26
  // hours is "1.02:00:00".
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
  Reader r{trimmed(text)};
  const bool negative = r.accept('-');
  // Either "d.hh:mm..." or "hh:mm...": read the first number and look at what follows.
  std::size_t count = 0;
  // Up to 8 digits, because this may be a day count and the largest one allowed, 10675199, has 8.
  const auto first = r.digits(1, 8, &count);
  if (!first) return std::nullopt;
  std::int64_t days = 0;
  std::int64_t hours = *first;
  // A dot here means that the first number was days. "1.02:03:04.5" gives 1 day, 2 hours, 3
  // minutes, 4 seconds and 5,000,000 ticks. Without the dot the number is hours and may have two
  // digits at most, so "120:00" is refused.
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
  // Larger values are refused rather than carried over: "24:00" is not read as one day, which has
  // to be written "1.00:00".
  if (!r.done() || hours > 23 || *minutes > 59 || seconds > 59) return std::nullopt;
  // 10675199 days is the longest span 64-bit ticks hold.
  if (days > 10'675'199) return std::nullopt;
  // Summed unsigned: every part is non-negative and the total may pass the signed range.
  const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
  const std::uint64_t ticks = u(days) * u(DateTimeTicks::TicksPerDay) + u(hours) * u(TicksPerHour) +
                              u(*minutes) * u(TicksPerMinute) + u(seconds) * u(DateTimeTicks::TicksPerSecond) +
                              u(fraction);
  // The day limit alone is not enough: 10675199 days fit, but only with up to 02:48:05.4775807
  // added. The limit does keep the unsigned sum from wrapping, so this comparison is reliable.
  if (ticks > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  const auto signedTicks = static_cast<std::int64_t>(ticks);
  // Negating cannot overflow, since the magnitude is at most the largest signed value.
  return TimeSpanTicks{negative ? -signedTicks : signedTicks};
}

}  // namespace engine
