#pragma once

#include "engine/core/Slot.h"

namespace Velquiz {

// What the screens ask of the ads facade (its banner) and of the stats sender (the amount
// report), which must not include the screens. Each installs itself here while it lives; one
// that is not there (yet, or in a test) is simply not called.
class IBannerRequester {
 public:
  virtual ~IBannerRequester() = default;
  virtual void ShowBanner() = 0;
};

class IAmountSubmitter {
 public:
  virtual ~IAmountSubmitter() = default;
  virtual void SubmitAmount(int amount, bool isNewRecord) = 0;
};

struct ScreenLinks {
  static inline constinit engine::Slot<IBannerRequester> banner;
  static inline constinit engine::Slot<IAmountSubmitter> amountSubmitter;
};

}  // namespace Velquiz
