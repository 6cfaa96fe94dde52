#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A UTC date-time counted in ticks: 100-nanosecond intervals since 0001-01-01 00:00:00.
class DateTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerHour = 3600 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
  // Ticks of 1970-01-01 (unix epoch) and 1601-01-01 (file time epoch).
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  static constexpr std::int64_t kFileTimeEpochTicks = 504'911'232'000'000'000;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
  static DateTime FromUnixSeconds(double seconds);
  static DateTime FromFileTimeUtc(std::int64_t fileTime);
  static DateTime FromYmdHms(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // The current time: a test's source if set, else the wall clock (simulated or the system's).
  static DateTime UtcNow();
  static void setNowSource(DateTime (*source)());

  constexpr std::int64_t Ticks() const { return ticks_; }
  double ToUnixSeconds() const;
  std::int64_t ToFileTimeUtc() const;

  // The 64-bit binary form: ticks in the low 62 bits, the kind in the top two (01 = UTC).
  std::int64_t ToBinary() const;
  // Reads the binary form back; the kind bits are dropped (every value is treated as UTC).
  static DateTime FromBinary(std::int64_t binary);

  constexpr DateTime AddTicks(std::int64_t ticks) const { return DateTime(ticks_ + ticks); }
  DateTime AddSeconds(double seconds) const;
  DateTime AddHours(double hours) const;
  DateTime AddDays(double days) const;
  // Seconds from `other` to this (positive when this is later).
  double SecondsSince(const DateTime& other) const;

  // "2026-12-23T06:35:08.1234567Z": a culture-independent round-trip form.
  std::string ToIsoString() const;
  static bool TryParseIso(std::string_view text, DateTime& out);

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

 private:
  std::int64_t ticks_ = 0;
};

}  // namespace engine
