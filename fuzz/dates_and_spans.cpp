// Feeds arbitrary text to the readers of dates (ISO 8601) and time spans, and arbitrary
// numbers to the reader of stored dates; what is read must write back to the same value.
#include <cstring>

#include "FuzzSupport.h"
#include "engine/json/TimeSpanTicks.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz_support::text(data, size);
  engine::DateTime date;
  if (engine::DateTime::TryParseIso(input, date)) {
    engine::DateTime again;
    if (!engine::DateTime::TryParseIso(date.ToIsoString(), again) || again.ToIsoString() != date.ToIsoString())
      __builtin_trap();
  }
  // A --now start, in UTC with its zone, reads back as the same instant.
  if (const auto start = engine::WallClock::ParseStart(input)) {
    const auto again = engine::WallClock::ParseStart(start->utc.ToIsoString());
    if (!again || again->utc.Ticks() != start->utc.Ticks()) __builtin_trap();
  }
  if (const auto span = engine::ParseTimeSpan(input)) {
    const auto again = engine::ParseTimeSpan(engine::ToString(*span));
    if (!again || again->ticks != span->ticks) __builtin_trap();
  }
  if (size >= 8) {
    std::int64_t bits = 0;
    std::memcpy(&bits, data, 8);
    // As stored dates are read back (question history, time limits).
    (void)engine::DateTime::FromBinary(bits).ToIsoString();
  }
  return 0;
}
