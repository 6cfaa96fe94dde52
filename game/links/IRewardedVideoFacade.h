#pragma once

#include <functional>

#include "engine/core/Slot.h"

namespace AdNetworks {

// What the game asks of the ads facade about rewarded videos. The facade installs itself in
// RewardedVideoFacade::slot; while it is not there, there is no video to show (no hint, no
// continue offer).
class IRewardedVideoFacade {
 public:
  virtual ~IRewardedVideoFacade() = default;
  // Whether the default rewarded unit has a video ready (the current ads manager's answer).
  virtual bool IsRewardedVideoLoaded() = 0;
  // Shows the video; onRew gets whether the reward was earned. When no video is ready the
  // facade shows a notice instead and onRew is never called.
  virtual void ShowRewardedVideo(std::function<void(bool)> onRew) = 0;
};

struct RewardedVideoFacade {
  static inline constinit engine::Slot<IRewardedVideoFacade> slot;
};

}  // namespace AdNetworks
