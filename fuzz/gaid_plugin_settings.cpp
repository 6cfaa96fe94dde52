// Feeds arbitrary text, as the "gaidPlugin" setting, to the advertising-id plugin's reading of
// its knobs (with no world, the plugin stops right after reading them).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/settings/Settings.h"
#include "platform/gaid/DesktopGaidPlugin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto json = nlohmann::json::parse(fuzz_support::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  engine::Settings::set(platform::gaid::GAID_PLUGIN_SETTING, std::move(json));
  platform::gaid::DesktopGaidPlugin plugin;
  const engine::BridgeValue args[] = {std::string("activity"), std::string("GAIDGetter_1")};
  (void)plugin.callStatic("GetGaid", args);
  return 0;
}
