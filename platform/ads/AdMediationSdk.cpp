/*
 * Keeps the one ad SDK object of the process in a function-local slot and hands it out by
 * reference. A caller that asks before anything is installed gets a silent fallback, made on
 * demand and kept in the same slot. Installing replaces whatever the slot holds, so a reference or
 * event subscription taken earlier ends with the old object.
 */
#include "platform/ads/AdMediationSdk.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace platform::ads {
namespace {

// Stands in when no SDK was installed: it accepts every call and never reports anything,
// as an SDK that cannot start would.
class AbsentAdSdk final : public AdMediationSdk {
 public:
  void SetHasUserConsent(bool) override {}
  void InitializeSdk() override { warnOnce(); }
  void ShowMediationDebugger() override {}
  void CreateBanner(const std::string&, BannerPosition) override {}
  void SetBannerWidth(const std::string&, float) override {}
  void SetBannerPlacement(const std::string&, const std::string&) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void DestroyBanner(const std::string&) override {}
  void LoadInterstitial(const std::string&) override {}
  void ShowInterstitial(const std::string&, const std::string&) override {}
  void LoadRewardedAd(const std::string&) override {}
  void ShowRewardedAd(const std::string&, const std::string&) override {}

 private:
  void warnOnce() {
    // The flag belongs to the object, so a fallback made after a reset warns again.
    if (warned_) return;
    warned_ = true;
    engine::Log::log("AdMediationSdk: no ad SDK is installed; ads never initialise");
  }
  bool warned_ = false;
};

std::unique_ptr<AdMediationSdk>& slot() {
  static std::unique_ptr<AdMediationSdk> sdk;
  return sdk;
}

void registerTeardown() {
  static bool registered = false;
  if (registered) return;
  // Set before the hook is added, so that later calls to current() and install() do not add it
  // again.
  registered = true;
  // Each world starts with the SDK its run installs; the old one's subscribers are gone.
  engine::World::addTeardownHook([] { slot().reset(); });
}

}  // namespace

const char* ToString(ConsentDialogState state) {
  switch (state) {
    case ConsentDialogState::Unknown: return "Unknown";
    case ConsentDialogState::Applies: return "Applies";
    case ConsentDialogState::DoesNotApply: return "DoesNotApply";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

AdMediationSdk& AdMediationSdk::current() {
  registerTeardown();
  auto& sdk = slot();
  if (!sdk) sdk = std::make_unique<AbsentAdSdk>();
  return *sdk;
}

void AdMediationSdk::install(std::unique_ptr<AdMediationSdk> sdk) {
  registerTeardown();
  // Installing null leaves the slot empty, and the next current() fills it with the fallback.
  slot() = std::move(sdk);
}

void AdMediationSdk::reset() { slot().reset(); }

}  // namespace platform::ads
