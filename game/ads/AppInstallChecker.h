#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace AdNetworks {

// Asks Android, through the bridge, whether an app is installed, and starts it or its store
// page.
class AppInstallChecker final : public engine::Component {
 public:
  static constexpr const char* PLAYER_CLASS = "com.velquiz.engine.VelquizPlayer";
  static constexpr const char* PACKAGE_MANAGER_CLASS = "android.content.pm.PackageManager";

  // True when Android can give a launch intent for the package; a failed call means no.
  static bool CheckAppInstallation(const std::string& bundleId);
  // Starts the installed app (true), else opens its store page when asked (false).
  static bool Launch(const std::string& bundleId, bool isOpenMarket);
  // The store's details page of the package; empty means this app.
  static void OpenStore(const std::string& bundleId);

 private:
  // The launch intent, empty when there is none (or no activity to ask with).
  static std::string LaunchIntent(const std::string& bundleId);
};

}  // namespace AdNetworks
