/*
 * Answers two package manager calls without touching a real system: an intent is just the package
 * name behind a fixed prefix, and starting it writes a log line. Both methods use the first
 * argument alone, and other method names give nullopt.
 */
#include "platform/android/PackageManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace platform::android {
namespace {

constexpr std::string_view kIntentPrefix = "intent:launch:";

}  // namespace

std::vector<std::string> PackageManager::installedPackages() {
  std::vector<std::string> out;
  const auto list = engine::Settings::get(INSTALLED_PACKAGES_SETTING);
  // A missing or non-array setting means no packages, and entries that are not strings are
  // skipped.
  if (!list.is_array()) return out;
  for (const auto& entry : list)
    if (entry.is_string()) out.push_back(entry.get<std::string>());
  return out;
}

bool PackageManager::isInstalled(std::string_view package) {
  const auto installed = installedPackages();
  return std::find(installed.begin(), installed.end(), package) != installed.end();
}

std::optional<engine::BridgeValue> PackageManager::callStatic(std::string_view method,
                                                              std::span<const engine::BridgeValue> args) {
  const std::string argument = args.empty() ? std::string() : engine::BridgeText(args.front());
  if (method == "getLaunchIntentForPackage") {
    if (argument.empty() || !isInstalled(argument)) return engine::BridgeValue{};
    // For an installed "com.example.app" this gives "intent:launch:com.example.app", from which
    // startActivity cuts the prefix again for its log line.
    return engine::BridgeValue{std::string(kIntentPrefix) + argument};
  }
  if (method == "startActivity") {
    // The prefix alone decides; the installed list is not read again.
    if (!argument.starts_with(kIntentPrefix)) return engine::BridgeValue{false};
    engine::Log::log("PackageManager: launching " + argument.substr(kIntentPrefix.size()));
    return engine::BridgeValue{true};
  }
  return std::nullopt;
}

}  // namespace platform::android
