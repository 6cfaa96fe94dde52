#pragma once

#include <functional>

namespace AdNetworks {

// What the game asks of the ads facade about rewarded videos. The facade registers itself
// in RewardedVideoFacade::provider(); while nobody is registered there is no video to show.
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
  using Provider = std::function<IRewardedVideoFacade*()>;

  static Provider& provider() {
    static Provider slot;
    return slot;
  }
  // The registered facade, or null.
  static IRewardedVideoFacade* get() {
    const Provider& slot = provider();
    return slot ? slot() : nullptr;
  }
};

}  // namespace AdNetworks
