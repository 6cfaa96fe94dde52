/*
 * Represents a UTC time as a count of 100-nanosecond ticks since 0001-01-01 and converts it to and
 * from Unix time, file time, a binary form, calendar fields and ISO text. Conversions between time
 * scales shift the tick count by a fixed epoch offset and rescale it where needed. Calendar
 * conversions go through a day number, with one helper for each direction. The current time comes
 * from a replaceable source, which is the one piece of changeable state here.
 */
#include "engine/time/DateTime.h"

#include "engine/time/WallClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace engine {
namespace {

// Null means no override is installed.
DateTime (*nowSource)() = nullptr;

// The binary form keeps the ticks in the low 62 bits and the kind in the two above; bit 62 alone
// marks UTC.
constexpr std::int64_t kKindUtc = std::int64_t{1} << 62;
constexpr std::int64_t kTicksMask = (std::int64_t{1} << 62) - 1;

// Days from 0001-01-01 to the given date (proleptic Gregorian calendar).
std::int64_t daysFromCivil(int year, int month, int day) {
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // Counts the full years before this one, with their leap days. For 2000-03-01, 1999 years give
  // 729635 + 499 - 19 + 4 = 730119 days, March adds 59 and the leap day 1, making 730179.
  const std::int64_t y = year - 1;
  std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[month - 1] + day - 1;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The table holds the offsets of a common year, so only dates after February need the extra day.
  if (leap && month > 2) ++days;
  return days;
}

void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
  // Shift to the 0000-03-01 based algorithm of Howard Hinnant.
  std::int64_t z = days - 719162 + 719468;  // days since 0000-03-01
  // Splits off 400-year blocks of 146097 days. The correction makes the division round down for
  // negative values too.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Removes the leap days before dividing by 365, which gives the year within the block. Years
  // here begin in March, so the leap day falls at the very end and doesn't shift the months.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are numbered from March as 0. Day number 0 arrives here as doy 306, so mp is 10, the
  // day is 306 - 306 + 1 = 1 and the month 10 - 9 = 1; January belongs to the next calendar year,
  // giving 0001-01-01.
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

DateTime DateTime::FromUnixSeconds(double seconds) {
  // Rounds to the nearest tick instead of cutting off, so small floating-point errors don't lose
  // one.
  return DateTime(kUnixEpochTicks + static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond)));
}

DateTime DateTime::FromFileTimeUtc(std::int64_t fileTime) { return DateTime(kFileTimeEpochTicks + fileTime); }

// The month must be 1 to 12, because it indexes the table in daysFromCivil without a check.
DateTime DateTime::FromYmdHms(int year, int month, int day, int hour, int minute, int second) {
  return DateTime(daysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
                  static_cast<std::int64_t>(minute) * 60 * kTicksPerSecond + second * kTicksPerSecond);
}

// An installed source wins over the simulated wall clock, and the system clock is read only when
// neither gives a time.
DateTime DateTime::UtcNow() {
  if (nowSource) return nowSource();
  if (auto simulated = WallClock::simulatedNow()) return *simulated;
  using namespace std::chrono;
  const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  // From nanoseconds to ticks of 100 ns.
  return DateTime(kUnixEpochTicks + since / 100);
}

void DateTime::setNowSource(DateTime (*source)()) { nowSource = source; }

double DateTime::ToUnixSeconds() const {
  // Subtracts as integers first, so precision is lost only in the final conversion to double.
  return static_cast<double>(ticks_ - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

std::int64_t DateTime::ToFileTimeUtc() const { return ticks_ - kFileTimeEpochTicks; }

std::int64_t DateTime::ToBinary() const { return (ticks_ & kTicksMask) | kKindUtc; }

// Drops the two kind bits whatever they hold, so ToBinary followed by FromBinary gives back the
// same ticks.
DateTime DateTime::FromBinary(std::int64_t binary) { return DateTime(binary & kTicksMask); }

DateTime DateTime::AddSeconds(double seconds) const {
  // AddHours and AddDays also end up here, so they share this rounding to a whole tick.
  return AddTicks(static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond)));
}
DateTime DateTime::AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
DateTime DateTime::AddDays(double days) const { return AddSeconds(days * 86400.0); }

double DateTime::SecondsSince(const DateTime& other) const {
  return static_cast<double>(ticks_ - other.ticks_) / static_cast<double>(kTicksPerSecond);
}

std::string DateTime::ToIsoString() const {
  const std::int64_t days = ticks_ / kTicksPerDay;
  std::int64_t rest = ticks_ % kTicksPerDay;
  int year = 0, month = 0, day = 0;
  civilFromDays(days, year, month, day);
  const int hour = static_cast<int>(rest / kTicksPerHour);
  rest %= kTicksPerHour;
  const int minute = static_cast<int>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  const int second = static_cast<int>(rest / kTicksPerSecond);
  // What remains is less than a second in ticks, which is why the text has seven decimals: half a
  // second prints as .5000000.
  const int fraction = static_cast<int>(rest % kTicksPerSecond);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07dZ", year, month, day, hour, minute, second,
                fraction);
  return buffer;
}

bool DateTime::TryParseIso(std::string_view text, DateTime& out) {
  int year, month, day, hour, minute, second, fraction = 0;
  // sscanf needs a terminating zero, which a string_view doesn't promise.
  std::string copy(text);
  char zone = 0;
  const int n = std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%7d%c", &year, &month, &day, &hour, &minute, &second,
                            &fraction, &zone);
  // Six conversions cover the date and the time down to seconds. The fraction may be missing and
  // then keeps its initial 0. `out` is written only once all checks have passed.
  if (n < 6) return false;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59 || fraction < 0)
    return false;
  out = DateTime(FromYmdHms(year, month, day, hour, minute, second).Ticks() + fraction);
  return true;
}

}  // namespace engine
