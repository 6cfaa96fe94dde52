#pragma once

#include <memory>
#include <string>

#include "game/ads/AdsSettings.h"

namespace AdNetworks {

// Ad settings kept as a data asset ({"settings": {...}}), named after its asset.
struct AdnetworksSettingContainer {
  std::string name;
  std::shared_ptr<AdsSettings> settings;

  // The container in the asset at `path`; null for an empty path, or (with an error logged)
  // for an asset that is missing or not ad settings.
  static std::shared_ptr<AdnetworksSettingContainer> Load(const std::string& path);
};

}  // namespace AdNetworks
