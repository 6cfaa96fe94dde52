#pragma once

#include <string>
#include <vector>

#include "engine/app/Bridge.h"

namespace platform::android {

// Android's package manager as the bridge reaches it.
inline constexpr const char* PACKAGE_MANAGER_CLASS = "android.content.pm.PackageManager";
// The setting listing the packages the desktop pretends are installed.
inline constexpr const char* INSTALLED_PACKAGES_SETTING = "installedPackages";

// The installed packages come from the settings (read at every call, so a test or a settings
// file decides). Methods:
//   "getLaunchIntentForPackage"(package) -> an intent text, or nothing when not installed;
//   "startActivity"(intent) -> true when the intent came from getLaunchIntentForPackage.
class PackageManager final : public engine::BridgeClass {
 public:
  std::optional<engine::BridgeValue> callStatic(std::string_view method,
                                                std::span<const engine::BridgeValue> args) override;

  static std::vector<std::string> installedPackages();
  static bool isInstalled(std::string_view package);
};

}  // namespace platform::android
