#pragma once

#include <optional>
#include <string_view>

#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"

namespace engine {

// The one wall clock of the process: the system's, or a simulated one for headless runs that
// starts at a given date-time and then follows a frame clock, so a bot or a test can cross
// midnight and a year. DateTime::UtcNow reads it; so does every date the game stores.
// Local time is the system's time zone, or the fixed offset the simulation was given.
class WallClock {
 public:
  static DateTime UtcNow();
  static DateTime LocalNow() { return ToLocal(UtcNow()); }
  // A UTC instant as local wall time (ticks counted as if the local time were UTC).
  static DateTime ToLocal(DateTime utc);
  // Local wall time back to its UTC instant.
  static DateTime ToUtc(DateTime local);

  // From now on the wall clock reads `start` plus the time `clock` has moved since this call.
  // `utcOffsetMinutes` is the local zone of the simulation. Main thread, before the world runs.
  static void simulate(DateTime start, int utcOffsetMinutes, const Clock& clock);
  static void stopSimulating();
  static bool isSimulated();
  // The simulated reading, if simulating.
  static std::optional<DateTime> simulatedNow();

  // "2027-01-05T23:59:00Z" or with an offset, "2027-01-05T23:59:00+03:00"; seconds optional.
  struct Start {
    DateTime utc;
    int utcOffsetMinutes = 0;
  };
  static std::optional<Start> ParseStart(std::string_view text);

  // Simulates for its lifetime; the clock must outlive it.
  class Simulation {
   public:
    Simulation(const Start& start, const Clock& clock) { simulate(start.utc, start.utcOffsetMinutes, clock); }
    ~Simulation() { stopSimulating(); }
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;
  };
};

}  // namespace engine
