#pragma once

#include <optional>

#include "game/ads/AdUnit.h"
#include "game/ads/AdsLoadingScreenTimings.h"

namespace AdNetworks {

// A full-screen unit: before its ad shows, the ads-break screen goes up (optionally with a
// countdown), and the ad shows when the screen says so.
class AdUnitDelayed : public AdUnit {
 public:
  using AdUnit::Show;
  void Initialize(bool GDPRConsent, AdNetworksManager* caller) override;
  void Show(bool isForced) override;

  bool isShowAdBreakPopup() const { return _isShowAdsBreakPopup; }
  // The unit's own timings for the ads-break screen, or null when the screen's apply.
  const AdsLoadingScreenTimings* adsBreakingTimingsCurrent() const {
    return _isAdsBreakCustomTimings ? &_adsBreakTimings : nullptr;
  }

  void ReadFields(const nlohmann::json& fields) override;
  void WriteFields(nlohmann::json& fields) const override;

  bool _isShowAdsBreakPopup = false;
  bool _isAdsBreakCustomTimings = false;
  AdsLoadingScreenTimings _adsBreakTimings;

 protected:
  void _OnClosed() override;
};

}  // namespace AdNetworks
