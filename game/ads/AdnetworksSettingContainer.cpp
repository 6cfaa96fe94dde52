/*
 * Turns a settings asset into a named container by loading its text, checking its shape and
 * building AdsSettings from the inner object.
 */
#include "game/ads/AdnetworksSettingContainer.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace AdNetworks {

std::shared_ptr<AdnetworksSettingContainer> AdnetworksSettingContainer::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  const auto text = engine::Resources::loadText(path);
  // Parse exceptions are off, so malformed text gives a discarded value; like the null value for a
  // missing asset, it fails is_object below.
  const auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!json.is_object() || !json.contains("settings") || !json["settings"].is_object()) {
    engine::Log::error("AdnetworksSettingContainer: " + path + " is no ad settings asset");
    return nullptr;
  }
  auto container = std::make_shared<AdnetworksSettingContainer>();
  // The path "ads/both.json" gives the name "both".
  container->name = std::filesystem::path(path).stem().string();
  container->settings = AdsSettings::FromJson(json["settings"]);
  if (!container->settings) return nullptr;
  return container;
}

}  // namespace AdNetworks
