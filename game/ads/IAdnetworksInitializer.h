#pragma once

#include <memory>

namespace AdNetworks {

class AdsSettings;

// A link of the ads initialization chain; the chain ends in the ads manager.
class IAdnetworksInitializer {
 public:
  virtual ~IAdnetworksInitializer() = default;
  virtual void Initialize(bool GDPRConsent) = 0;
  // Empty settings: the default settings of the manager.
  virtual void Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent) = 0;
};

}  // namespace AdNetworks
