/*
 * Checks that DateTime counts ticks from the start of year 1 and that its binary and ISO text
 * forms read back to the same tick.
 */
#include "engine/time/DateTime.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DateTime, KnownEpochsHaveTheirTickCounts) {
  EXPECT_EQ(DateTime::FromYmdHms(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
  EXPECT_EQ(DateTime::FromYmdHms(1601, 1, 1).Ticks(), DateTime::kFileTimeEpochTicks);
  EXPECT_EQ(DateTime::FromYmdHms(1, 1, 1).Ticks(), 0);
  // File time counts 100 ns units from 1601, so the Unix epoch is 11644473600 s times 10000000.
  EXPECT_EQ(DateTime::FromUnixSeconds(0).ToFileTimeUtc(), 116444736000000000);
}

TEST(DateTime, BinaryFormCarriesTheUtcKindBitAndReadsBack) {
  const DateTime d = DateTime::FromYmdHms(2026, 12, 23, 6, 35, 8).AddTicks(1234567);
  const std::int64_t binary = d.ToBinary();
  // The kind sits in the top two bits, 01 for UTC, above 62 bits of ticks, so the shift leaves 1.
  EXPECT_EQ(static_cast<std::uint64_t>(binary) >> 62, 1u);
  EXPECT_EQ(DateTime::FromBinary(binary), d);
}

TEST(DateTime, IsoTextRoundTripsAcrossLeapDays) {
  // 9999999 ticks are one short of a second, so all seven decimals have to survive the text form.
  for (const DateTime d : {DateTime::FromYmdHms(2024, 2, 29, 23, 59, 59).AddTicks(9999999),
                           DateTime::FromYmdHms(2000, 3, 1), DateTime::FromYmdHms(1900, 2, 28, 12)}) {
    DateTime back;
    ASSERT_TRUE(DateTime::TryParseIso(d.ToIsoString(), back)) << d.ToIsoString();
    EXPECT_EQ(back, d) << d.ToIsoString();
  }
  EXPECT_EQ(DateTime::FromYmdHms(2024, 2, 29, 1, 2, 3).ToIsoString(), "2024-02-29T01:02:03.0000000Z");
  DateTime ignored;
  EXPECT_FALSE(DateTime::TryParseIso("yesterday", ignored));
  // Negative fields would name a moment before year 1 that cannot be written back.
  for (const char* text : {"1-1-1T-2:3:0", "2024-01-01T00:-1:00", "2024-01-01T00:00:-5"})
    EXPECT_FALSE(DateTime::TryParseIso(text, ignored)) << text;
}

}  // namespace
}  // namespace engine
