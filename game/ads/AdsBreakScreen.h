#pragma once

#include <functional>
#include <memory>

#include "engine/core/Slot.h"

namespace AdNetworks {

class AdUnit;
struct AdsLoadingScreenTimings;

// The ads-break screen as the ad units and the manager use it: put up before a full-screen
// ad, it calls onShow once the unit is loaded after its countdown, or onFail.
class IAdsBreakScreen {
 public:
  virtual ~IAdsBreakScreen() = default;
  virtual void Show(std::shared_ptr<AdUnit> unit, std::function<void()> onShow, std::function<void()> onFail) = 0;
  virtual void Hide() = 0;
  // Hides the screen unless it is up for another unit's request (a close that arrives just
  // after a new request must not end that request).
  virtual void HideFor(const AdUnit* unit) {
    (void)unit;
    Hide();
  }
  virtual void setIsAdsBreak(bool value) = 0;
  // Null: the screen's own timings apply.
  virtual void SetTimings(const AdsLoadingScreenTimings* timings) = 0;
};

// Where the screen installs itself; while none is there, full-screen ads show at once.
struct AdsBreakScreen {
  static inline constinit engine::Slot<IAdsBreakScreen> slot;

  static void HideIfExists(const AdUnit* unit = nullptr) {
    if (IAdsBreakScreen* screen = slot.get()) screen->HideFor(unit);
  }
};

}  // namespace AdNetworks
