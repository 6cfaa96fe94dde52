#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "game/foundation/SingletonMono.h"
#include "game/links/GameplayLinks.h"
#include "game/links/IRewardedVideoFacade.h"
#include "game/links/ScreenLinks.h"

namespace Velquiz {
class FirebaseRemoteConfigController;
}

namespace AdNetworks {

// What the game asks of advertising: the interstitial between games, the rewarded video of a
// hint or a continue, and the menu's banner. Every request goes to the current ads manager,
// so an expansion in front of it (the daily caps) has its say.
class AdNetworksManagerConts final : public Velquiz::SingletonMono<AdNetworksManagerConts>,
                                     public Velquiz::IInterstitialRequester,
                                     public Velquiz::IBannerRequester,
                                     public IRewardedVideoFacade {
 public:
  static constexpr const char* MESSAGE_NOT_READY = "Please check your internet connection and retry";
  static constexpr const char* MESSAGE_NOT_READY_KEY = "popup_check_internet";
  static constexpr const char* TITLE_NOT_READY = "Video unavailable";
  static constexpr const char* TITLE_NOT_READY_KEY = "popup_check_internet_title";

  void ShowInterstitial() override;
  // onRew learns whether the reward was earned; it is never called when no video is ready.
  void ShowRewardedVideo(std::function<void(bool)> onRew) override;
  bool IsRewardedVideoLoaded() override;
  void ShowBanner() override;
  // "continue_per_round_" and the remote continue count ("invalid" before the first update).
  std::string placement() const { return key + "_" + pl; }

  void Reflect(engine::FieldVisitor& fields) override;

  std::string key = "continue_per_round";
  std::int32_t value = 0;
  std::string pl = "invalid";
  bool isShowBannerOnStart = false;
  bool isBannerAutoShowed = false;

 protected:
  void AwakeSingleton() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowBannerDelayed();
  void UpdateFirebase();

  engine::Ref<Velquiz::FirebaseRemoteConfigController> remote_;
  engine::SubscriptionToken remoteToken_ = 0;
  engine::Slot<Velquiz::IInterstitialRequester>::Installation interstitialLink_;
  engine::Slot<Velquiz::IBannerRequester>::Installation bannerLink_;
  engine::Slot<IRewardedVideoFacade>::Installation rewardedLink_;
};

}  // namespace AdNetworks
