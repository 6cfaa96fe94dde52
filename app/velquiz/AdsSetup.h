#pragma once

#include <memory>
#include <optional>

#include "app/velquiz/CommandLine.h"
#include "engine/time/WallClock.h"

namespace engine {
class Clock;
}

namespace velquiz_app {

// The ads of one run: the simulated mediation SDK with the "adSdk" settings (and the --ads
// profile on top), and the --ads-trace file. Keep it alive for the whole run. On a simulated
// frame clock the wall clock follows it (from the system's time, unless --now set a start),
// so the interval and cap clocks of the ads count the run's time.
class AdsRun {
 public:
  ~AdsRun();
  struct Trace;

 private:
  friend  // `simulatedClock` is the world's clock when it is simulated, else null.
      std::unique_ptr<AdsRun>
      SetUpAds(const CommandLine& options, bool headless, const engine::Clock* simulatedClock);
  std::shared_ptr<Trace> trace_;
  std::optional<engine::WallClock::Simulation> wallClock_;
};

// Installs the SDK for a world that is about to load its scene; null (with a message on the
// console) when the profile or the trace file cannot be used.
// `simulatedClock` is the world's clock when it is simulated, else null.
std::unique_ptr<AdsRun> SetUpAds(const CommandLine& options, bool headless, const engine::Clock* simulatedClock);

}  // namespace velquiz_app
