/*
 * Talks to Android's package manager through the bridge, with LaunchIntent as the shared step. A
 * non-empty intent text counts as installed for CheckAppInstallation, and Launch passes that same
 * text to startActivity. OpenStore needs no intent and works from the package name alone.
 */
#include "game/ads/AppInstallChecker.h"

#include <array>

#include "engine/app/Application.h"
#include "engine/app/Bridge.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/UrlEscape.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/settings/Settings.h"

namespace AdNetworks {

std::string AppInstallChecker::LaunchIntent(const std::string& bundleId) {
  // Where either bridge class is missing the result is empty text, so the app reads as not
  // installed.
  if (!engine::Bridge::hasClass(PLAYER_CLASS) || !engine::Bridge::hasClass(PACKAGE_MANAGER_CLASS)) return {};
  if (engine::BridgeText(engine::Bridge::getStatic(PLAYER_CLASS, "currentActivity")).empty()) return {};
  const std::array<engine::BridgeValue, 1> args{bundleId};
  return engine::BridgeText(engine::Bridge::callStatic(PACKAGE_MANAGER_CLASS, "getLaunchIntentForPackage", args));
}

bool AppInstallChecker::CheckAppInstallation(const std::string& bundleId) { return !LaunchIntent(bundleId).empty(); }

bool AppInstallChecker::Launch(const std::string& bundleId, bool isOpenMarket) {
  if (const std::string intent = LaunchIntent(bundleId); !intent.empty()) {
    const std::array<engine::BridgeValue, 1> args{intent};
    if (engine::BridgeBool(engine::Bridge::callStatic(PACKAGE_MANAGER_CLASS, "startActivity", args))) return true;
  }
  // Reached both when there is no intent and when starting it failed; the result is false even if
  // the store page opens.
  if (isOpenMarket) OpenStore(bundleId);
  return false;
}

void AppInstallChecker::OpenStore(const std::string& bundleId) {
  const std::string package = bundleId.empty() ? engine::DeviceInfo::packageIdentifier() : bundleId;
  engine::Application::OpenURL(engine::Settings::getString("storeUrl") +
                               "/store/apps/details?id=" + engine::EscapeURL(package));
}

}  // namespace AdNetworks

ENGINE_REGISTER_COMPONENT(AdNetworks::AppInstallChecker, "AppInstallChecker")
