/*
 * Checks how a written start time becomes a UTC instant plus a zone offset, and how the wall clock
 * then runs from it. ParseStart's result feeds a WallClock::Simulation, which ties the wall clock
 * to a frame clock, so advancing the frames moves UtcNow and LocalNow. The simulation replaces
 * process-wide state for as long as the object lives, so the tests hold it in a scope. The last
 * test stands apart and covers the focus step of UI scripts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"
#include "engine/ui/UiScript.h"

namespace {

using engine::DateTime;
using engine::WallClock;

TEST(WallClockTest, ParsesEveryRfc3339FormAndRefusesTheRest) {
  struct Case {
    const char* text;
    // Empty when the text has to be refused; the offset in the row is then not compared.
    std::optional<std::string> utc;
    // Minutes to add to UTC to get local time: -03:30 gives -(3 * 60 + 30) = -210.
    int offset;
  };
  const Case cases[] = {
      {"2027-01-05T23:59:00Z", "2027-01-05T23:59:00.0000000Z", 0},
      {"2027-01-06T02:59:00+03:00", "2027-01-05T23:59:00.0000000Z", 180},
      {"2027-01-05T20:29:00-03:30", "2027-01-05T23:59:00.0000000Z", -210},
      {"2028-02-29T00:00:00Z", "2028-02-29T00:00:00.0000000Z", 0},
      // Every form RFC 3339 allows: "t", "z", a space, a fraction of any length.
      {"2027-01-05t23:59:00z", "2027-01-05T23:59:00.0000000Z", 0},
      {"2027-01-05 23:59:00Z", "2027-01-05T23:59:00.0000000Z", 0},
      {"2027-01-05T23:59:00.5Z", "2027-01-05T23:59:00.5000000Z", 0},
      {"2027-01-05T23:59:00.123456789+01:00", "2027-01-05T22:59:00.1234567Z", 60},
      {"2027-01-05T00:30:00-00:00", "2027-01-05T00:30:00.0000000Z", 0},
      {"2027-02-29T00:00:00Z", std::nullopt, 0},
      {"2027-01-05T23:59:00", std::nullopt, 0},
      {"2027-01-05T23:59Z", std::nullopt, 0},
      {"2027-1-5T3:4Z", std::nullopt, 0},
      {"2027-01-05T23:59:00.Z", std::nullopt, 0},
      {"2027-01-05T23:59:00ZZ", std::nullopt, 0},
      {"2027-13-05T23:59:00Z", std::nullopt, 0},
      {"2027-01-05T24:00:00Z", std::nullopt, 0},
      {"2027-01-05T23:60:00Z", std::nullopt, 0},
      {"2027-01-05T23:59:00+3", std::nullopt, 0},
      {"2027-01-05T23:59:00+15:00", std::nullopt, 0},
      {"tomorrow", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto start = WallClock::ParseStart(c.text);
    // Has to stop the test on a mismatch, because both optionals are dereferenced below.
    ASSERT_EQ(start.has_value(), c.utc.has_value()) << c.text;
    if (!start) continue;
    EXPECT_EQ(start->utc.ToIsoString(), *c.utc) << c.text;
    EXPECT_EQ(start->utcOffsetMinutes, c.offset) << c.text;
  }
}

TEST(WallClockTest, TheSimulatedClockCrossesMidnightAndTheYearWithTheFrameClock) {
  engine::SimulatedClock frames;
  frames.advance(12.5);  // whatever the frame clock read before
  {
    // The frame clock already reads 12.5 here, yet the wall clock begins at exactly 23:59:00: what
    // counts is the time passed since the simulation began.
    WallClock::Simulation simulation(*WallClock::ParseStart("2027-12-31T23:59:00Z"), frames);
    EXPECT_EQ(DateTime::UtcNow().ToIsoString(), "2027-12-31T23:59:00.0000000Z");
    frames.advance(90);
    EXPECT_EQ(DateTime::UtcNow().ToIsoString(), "2028-01-01T00:00:30.0000000Z");
    EXPECT_EQ(WallClock::LocalNow(), WallClock::UtcNow());
  }
  EXPECT_FALSE(WallClock::isSimulated());
  EXPECT_GT(DateTime::UtcNow(), DateTime::FromYmdHms(2020, 1, 1)) << "back on the system clock";
}

TEST(WallClockTest, LocalTimeFollowsTheSimulatedZone) {
  engine::SimulatedClock frames;
  WallClock::Simulation simulation(*WallClock::ParseStart("2027-03-01T22:30:00+03:00"), frames);
  EXPECT_EQ(WallClock::UtcNow().ToIsoString(), "2027-03-01T19:30:00.0000000Z");
  // The local time is itself a DateTime shifted by the offset, 19:30 + 180 minutes = 22:30, so its
  // text still ends in "Z".
  EXPECT_EQ(WallClock::LocalNow().ToIsoString(), "2027-03-01T22:30:00.0000000Z");
  EXPECT_EQ(WallClock::ToUtc(WallClock::LocalNow()), WallClock::UtcNow());
}

TEST(WallClockTest, TheSystemZoneRoundTrips) {
  const DateTime utc = DateTime::FromYmdHms(2027, 7, 1, 12, 0, 0);
  // No simulation is active, so the machine's own zone applies. Its offset is unknown here, which
  // leaves the round trip as the thing to compare.
  EXPECT_EQ(WallClock::ToUtc(WallClock::ToLocal(utc)), utc);
}

TEST(WallClockTest, ScriptsTakeFocusOffAndOn) {
  const auto parsed = engine::ParseUiScript("wait 1\nfocus off\nfocus on\n");
  ASSERT_FALSE(parsed.error);
  ASSERT_EQ(parsed.steps.size(), 3u);
  EXPECT_EQ(parsed.steps[1].verb, "focus");
  EXPECT_EQ(parsed.steps[1].args.at(0), "off");
  const auto bad = engine::ParseUiScript("focus sideways\n");
  ASSERT_TRUE(bad.error);
  // Script lines are counted from 1.
  EXPECT_EQ(bad.error->line, 1);
}

}  // namespace
