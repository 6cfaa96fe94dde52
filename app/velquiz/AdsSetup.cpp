/*
 * Builds the simulated ad SDK for one run by layering its settings: the "adSdk" section first,
 * then the profile, then the viewer switch. The trace writer and the wall clock follow, and the
 * SDK goes in last, so a null result means that no SDK was installed. The returned run owns the
 * clock simulation and shares the trace stream with the writer, which its destructor takes away.
 */
#include "app/velquiz/AdsSetup.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/settings/Settings.h"
#include "game/ads/AdsTrace.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/AdSdkSettings.h"
#include "platform/ads/SimulatedAdSdk.h"

namespace velquiz_app {

struct AdsRun::Trace {
  std::ofstream out;
};

AdsRun::~AdsRun() {
  // A run without a trace leaves the writer alone.
  if (trace_) AdNetworks::AdsTrace::setWriter(nullptr);
}

namespace {

std::optional<nlohmann::json> readProfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "velquiz: cannot read ads profile %s\n", path.c_str());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Exceptions are off, so malformed text comes back as a discarded value; a valid array or number
  // is turned down by the object test.
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    std::fprintf(stderr, "velquiz: ads profile %s is not a JSON object\n", path.c_str());
    return std::nullopt;
  }
  return json;
}

}  // namespace

std::unique_ptr<AdsRun> SetUpAds(const CommandLine& options, bool headless, const engine::Clock* simulatedClock) {
  platform::ads::AdSdkSettings settings;
  std::string error;
  const nlohmann::json base = engine::Settings::get("adSdk");
  if (base.is_object() && !platform::ads::AdSdkSettings::Apply(base, settings, error)) {
    std::fprintf(stderr, "velquiz: settings \"adSdk\": %s\n", error.c_str());
    return nullptr;
  }
  if (options.adsProfile) {
    auto profile = readProfile(*options.adsProfile);
    if (!profile) return nullptr;
    if (!platform::ads::AdSdkSettings::Apply(*profile, settings, error)) {
      std::fprintf(stderr, "velquiz: ads profile %s: %s\n", options.adsProfile->c_str(), error.c_str());
      return nullptr;
    }
  }
  // Nobody sits at a headless run: the simulated viewer closes full-screen ads.
  settings.viewerEnabled = headless;
  auto run = std::make_unique<AdsRun>();
  if (options.adsTrace) {
    run->trace_ = std::make_shared<AdsRun::Trace>();
    run->trace_->out.open(*options.adsTrace, std::ios::binary | std::ios::trunc);
    if (!run->trace_->out) {
      std::fprintf(stderr, "velquiz: cannot write ads trace %s\n", options.adsTrace->c_str());
      return nullptr;
    }
    // The writer holds its own share of the trace, so the stream lives as long as either holder
    // does.
    AdNetworks::AdsTrace::setWriter([trace = run->trace_](const std::string& line) {
      trace->out << line << '\n';
      trace->out.flush();
    });
  }
  if (simulatedClock && !engine::WallClock::isSimulated()) {
    // From the system's time and zone now on.
    const engine::DateTime now = engine::WallClock::UtcNow();
    // A zone three hours ahead gives 10800 / 60 = 180 minutes, one behind UTC a negative count.
    // Rounding keeps a quotient just under 180 from being cut to 179.
    const int offsetMinutes = static_cast<int>(std::lround(engine::WallClock::ToLocal(now).SecondsSince(now) / 60.0));
    run->wallClock_.emplace(engine::WallClock::Start{now, offsetMinutes}, *simulatedClock);
  }
  platform::ads::AdMediationSdk::install(std::make_unique<platform::ads::SimulatedAdSdk>(std::move(settings)));
  return run;
}

}  // namespace velquiz_app
