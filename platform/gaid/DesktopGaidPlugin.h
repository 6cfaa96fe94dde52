#pragma once

#include <filesystem>
#include <string>

#include "engine/app/Bridge.h"

namespace platform::gaid {

// The maker's advertising-identifier plugin as the bridge reaches it.
inline constexpr const char* GAID_PLUGIN_CLASS = "com.tavik.gaidgetterplugin.GaidGetter";
// {"failTimes": N, "neverAnswer": bool}: answer the first N requests with an error, or never.
inline constexpr const char* GAID_PLUGIN_SETTING = "gaidPlugin";
// Where the identifier is kept, in the data folder.
inline constexpr const char* GAID_FILE = "advertising_id.txt";

// Static "GetGaid"(activity, objectName): answers on the next frame through send-message with
// "SubmitGaid"(identifier) or "SubmitError"(message). The identifier is made once, at random,
// and kept in the data folder, as the device's advertising identifier stays the same.
class DesktopGaidPlugin final : public engine::BridgeClass {
 public:
  std::optional<engine::BridgeValue> callStatic(std::string_view method,
                                                std::span<const engine::BridgeValue> args) override;

  // The identifier of this data folder, made on first use; empty when it cannot be kept.
  static std::string advertisingId();

 private:
  static std::string storedOrMade();

  int failuresGiven_ = 0;
};

// A random identifier in the form Android gives it (8-4-4-4-12 lower-case hex digits).
std::string MakeAdvertisingId();

}  // namespace platform::gaid
