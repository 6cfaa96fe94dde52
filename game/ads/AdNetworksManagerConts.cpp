/*
 * Gives game code simple ad requests and turns each into a call on the current ads manager with an
 * empty unit name and, where the call takes one, a placement text. It is reached through three
 * link slots filled on awake and emptied on destroy. Remote configuration updates refresh the
 * placement and, if the banner is wanted on start, show it; a ten-second delayed call covers the
 * case where no update comes.
 */
#include "game/ads/AdNetworksManagerConts.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "game/ads/AdNetworksManager.h"
#include "game/dialogs/MobileNativePopupsController.h"
#include "game/foundation/Coroutines.h"
#include "game/localization/LocalizationController.h"
#include "game/services/FirebaseRemoteConfigController.h"

ENGINE_REGISTER_COMPONENT(AdNetworks::AdNetworksManagerConts, "AdNetworksManagerConts")

namespace AdNetworks {
namespace {

// The text of a key in the player's language; the given English text while the table lacks it.
std::string translated(const char* key, const char* english) {
  std::string text = NimbLocalization::LocalizationController::GetLocalizedString(key);
  return text.empty() ? std::string(english) : text;
}

}  // namespace

void AdNetworksManagerConts::Reflect(engine::FieldVisitor& fields) {
  fields("key", key);
  fields("isShowBannerOnStart", isShowBannerOnStart);
}

void AdNetworksManagerConts::AwakeSingleton() {
  interstitialLink_ = Velquiz::GameplayLinks::interstitials.install(*this);
  bannerLink_ = Velquiz::ScreenLinks::banner.install(*this);
  rewardedLink_ = RewardedVideoFacade::slot.install(*this);
}

void AdNetworksManagerConts::Start() {
  // The scene's remote configuration, if it has one; none is made for the facade.
  remote_ = gameObject().world().FindObjectOfType<Velquiz::FirebaseRemoteConfigController>();
  // Without a remote configuration the token stays 0 and the placement keeps its "invalid" ending.
  if (auto* remote = remote_.get()) {
    remoteToken_ = remote->onUpdated().subscribe(weakly(&AdNetworksManagerConts::UpdateFirebase));
  }
  if (isShowBannerOnStart)
    Velquiz::Coroutines::ActionDelayed(weakly(&AdNetworksManagerConts::ShowBannerDelayed), 10.0f);
}

void AdNetworksManagerConts::OnDestroy() {
  // The configuration may be destroyed first, and a token of 0 means there was no subscription.
  if (remote_ && remoteToken_ != 0) remote_->onUpdated().unsubscribe(remoteToken_);
  remoteToken_ = 0;
  interstitialLink_.reset();
  bannerLink_.reset();
  rewardedLink_.reset();
  SingletonMono<AdNetworksManagerConts>::OnDestroy();
}

void AdNetworksManagerConts::ShowBannerDelayed() {
  if (!isBannerAutoShowed) ShowBanner();
}

void AdNetworksManagerConts::UpdateFirebase() {
  if (!remote_) return;
  value = remote_->GetValue<std::int32_t>(key, 0);
  // With the default key, a remote value of 3 makes the placement "continue_per_round_3".
  pl = std::to_string(value);
  if (isShowBannerOnStart) {
    // The flag keeps the delayed call from Start from asking again once an update has come.
    isBannerAutoShowed = true;
    if (auto* current = AdNetworksManager::Current()) current->ShowBanner("", placement(), true);
  }
}

void AdNetworksManagerConts::ShowInterstitial() {
  if (auto* current = AdNetworksManager::Current()) current->ShowInterstitial("");
}

bool AdNetworksManagerConts::IsRewardedVideoLoaded() {
  auto* current = AdNetworksManager::Current();
  return current && current->RewardedVideoLoaded("");
}

void AdNetworksManagerConts::ShowRewardedVideo(std::function<void(bool)> onRew) {
  if (IsRewardedVideoLoaded()) {
    // Current() needs no null check here: IsRewardedVideoLoaded answers true only with a manager
    // present.
    AdNetworksManager::Current()->ShowRewardedVideo(std::move(onRew), "", false, placement(), nullptr);
    return;
  }
  engine::Log::log("### Ads Not ready");
  if (auto* popups = Velquiz::MobileNativePopupsController::instance())
    popups->ShowMessage(translated(TITLE_NOT_READY_KEY, TITLE_NOT_READY),
                        translated(MESSAGE_NOT_READY_KEY, MESSAGE_NOT_READY), translated("button_ok", "Ok"), nullptr,
                        nullptr);
}

void AdNetworksManagerConts::ShowBanner() {
  // Not forced, unlike the banner request that UpdateFirebase makes.
  if (auto* current = AdNetworksManager::Current()) current->ShowBanner("", placement(), false);
}

}  // namespace AdNetworks
