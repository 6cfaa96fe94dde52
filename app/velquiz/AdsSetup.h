#pragma once

#include <memory>

#include "app/velquiz/CommandLine.h"

namespace velquiz_app {

// The ads of one run: the simulated mediation SDK with the "adSdk" settings (and the --ads
// profile on top), and the --ads-trace file. Keep it alive for the whole run.
class AdsRun {
 public:
  ~AdsRun();
  struct Trace;

 private:
  friend std::unique_ptr<AdsRun> SetUpAds(const CommandLine& options, bool headless);
  std::shared_ptr<Trace> trace_;
};

// Installs the SDK for a world that is about to load its scene; null (with a message on the
// console) when the profile or the trace file cannot be used.
std::unique_ptr<AdsRun> SetUpAds(const CommandLine& options, bool headless);

}  // namespace velquiz_app
