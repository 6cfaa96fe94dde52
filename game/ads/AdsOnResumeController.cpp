/*
 * Requests an interstitial when the app returns from the background. Start registers the remote
 * default, OnApplicationPause checks the remote switch and starts WaitAndShow, and that coroutine
 * asks the current ads manager two frames later.
 */
#include "game/ads/AdsOnResumeController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/text/BoolText.h"
#include "game/ads/AdNetworksHelper.h"
#include "game/ads/AdNetworksManager.h"
#include "game/services/FirebaseRemoteConfigController.h"

ENGINE_REGISTER_COMPONENT(AdNetworks::AdsOnResumeController, "AdsOnResumeController")

namespace AdNetworks {

void AdsOnResumeController::Reflect(engine::FieldVisitor& fields) {
  fields("isAdsEnabled", isAdsEnabled);
  fields("_interName", _interName);
}

bool AdsOnResumeController::IsAdsOnResumeAllowed() { return AdNetworksHelper::GetRemote<bool>(KEY, true); }

void AdsOnResumeController::Start() {
  // Without a remote config controller in the world no default is registered, and isAdsEnabled has
  // no effect here.
  if (auto remote = gameObject().world().FindObjectOfType<Velquiz::FirebaseRemoteConfigController>())
    remote->AddDefault(std::string(KEY), engine::boolText(isAdsEnabled));
}

void AdsOnResumeController::OnApplicationPause(bool paused) {
  if (paused || !IsAdsOnResumeAllowed()) return;
  // One resume request at a time.
  if (_waiting.isRunning()) return;
  _waiting = StartCoroutine(WaitAndShow(selfRef<AdsOnResumeController>()));
}

engine::Routine AdsOnResumeController::WaitAndShow(engine::Ref<AdsOnResumeController> self) {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  // The component may be destroyed during the two frames, so the reference is resolved after them.
  auto* live = self.get();
  if (!live) co_return;
  // Current() lets an expansion registered in front of the manager receive the request.
  if (auto* current = AdNetworksManager::Current()) current->ShowInterstitial(live->_interName);
}

}  // namespace AdNetworks
