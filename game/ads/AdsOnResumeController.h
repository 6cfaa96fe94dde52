#pragma once

#include <string>
#include <string_view>

#include "engine/routines/Routine.h"
#include "game/foundation/SingletonMono.h"

namespace AdNetworks {

// Asks for an interstitial whenever the app comes back from the background, when remote
// configuration allows it; the interstitial gates decide whether one shows.
class AdsOnResumeController final : public Velquiz::SingletonMono<AdsOnResumeController> {
 public:
  static constexpr std::string_view KEY = "app_resume_interstitial";

  static bool IsAdsOnResumeAllowed();
  bool isWaiting() const { return _waiting.isRunning(); }

  void Reflect(engine::FieldVisitor& fields) override;

  // Only the remote default of KEY.
  bool isAdsEnabled = true;
  std::string _interName;

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  static engine::Routine WaitAndShow(engine::Ref<AdsOnResumeController> self);

  engine::Coroutine _waiting;
};

}  // namespace AdNetworks
