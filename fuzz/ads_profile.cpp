// Feeds arbitrary text, as an ads profile or the "adSdk" settings, to the simulated ad SDK's
// settings reader: a refusal names its reason, and accepted settings keep their bounds.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/ads/AdSdkSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = nlohmann::json::parse(fuzz_support::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  platform::ads::AdSdkSettings settings;
  std::string error;
  if (!platform::ads::AdSdkSettings::Apply(json, settings, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!(settings.fillRate >= 0.0 && settings.fillRate <= 1.0) || !(settings.latencyMin >= 0.0f) ||
      !(settings.latencyMax >= settings.latencyMin))
    __builtin_trap();
  return 0;
}
