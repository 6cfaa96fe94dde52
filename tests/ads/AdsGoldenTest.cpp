#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AdsWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiRuntime.h"
#include "game/ads/AdNetworksManagerConts.h"
#include "game/ads/LoadingScreenPopup.h"
#include "game/localization/LanguageController.h"
#include "platform/ads/AdSdkSettings.h"
#include "support/GoldenImage.h"

namespace ads_test {
namespace {

namespace fs = std::filesystem;
using engine::SystemLanguage;

const fs::path kGoldenFolder = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "ads" / "golden";

// The shipped scene with the shipped ad settings and the simulated viewer, drawn by the
// software renderer. After an intended change of the look: VELQUIZ_UPDATE_GOLDEN=1, then
// look at the pictures.
class AdsGolden : public AdsWorld, public ::testing::WithParamInterface<SystemLanguage> {
 protected:
  AdsGolden() : renderer({540, 960}) {
    NimbLocalization::LanguageController::setLanguageSelected(GetParam());
    platform::ads::AdSdkSettings s;
    std::string error;
    EXPECT_TRUE(platform::ads::AdSdkSettings::Apply(engine::Settings::get("adSdk"), s, error)) << error;
    s.viewerEnabled = true;
    installSdk(s);
    ui = std::make_unique<engine::UiRuntime>(world(), renderer);
    EXPECT_TRUE(world().LoadScene("scenes/Game"));
    frames(1);
  }
  ~AdsGolden() override {
    ui.reset();
    engine::Screen::reset();
  }

  void compareWithGolden(const std::string& screen) {
    const std::string name = screen + "_" + std::string(engine::ToString(GetParam()));
    auto actual = ui->capture();
    ASSERT_TRUE(actual) << name;
    testing_support::ExpectMatchesGolden(*actual, kGoldenFolder / (name + ".png"), name);
  }
  // Runs until the condition holds (at most `seconds`).
  template <typename Condition>
  void until(const char* what, Condition condition, double seconds = 30.0) {
    for (double t = 0; t < seconds && !condition(); t += world().fixedFrameDelta()) frames(1);
    ASSERT_TRUE(condition()) << what;
  }

  engine::SoftwareRenderer renderer;
  std::unique_ptr<engine::UiRuntime> ui;
};

TEST_P(AdsGolden, TheMenuBannerTheAdsBreakAndBothFullScreenAdsLookAsTheyDid) {
  auto& manager = *AdNetworks::AdNetworksManager::instance();
  // The menu asked for its banner; it shows once the SDK is up, and its overlay follows.
  until("the banner", [&] { return manager.IsBannerShowing(); });
  advance(0.5);
  compareWithGolden("menu_banner");

  // The interstitial's first delay is 30 seconds; its ads-break countdown comes first.
  until(
      "the first delay", [&] { return engine::Time::unscaledTime() > 31.0f && manager.IsInterstitialLoaded(""); },
      60.0);
  AdNetworks::AdNetworksManagerConts::instance()->ShowInterstitial();
  ASSERT_TRUE(AdNetworks::LoadingScreenPopup::instance()->State());
  advance(1.2);
  compareWithGolden("adsbreak");
  until("the interstitial", [&] { return sdk().fullscreenShowing(); });
  advance(1.0);
  compareWithGolden("interstitial");
  until("the interstitial's close", [&] { return !sdk().fullscreenShowing(); });

  until("a rewarded video", [&] { return manager.RewardedVideoLoaded(""); });
  AdNetworks::AdNetworksManagerConts::instance()->ShowRewardedVideo([](bool) {});
  until("the rewarded video", [&] { return sdk().fullscreenShowing(); });
  advance(1.0);
  compareWithGolden("rewarded");
}

INSTANTIATE_TEST_SUITE_P(Languages, AdsGolden, ::testing::Values(SystemLanguage::English, SystemLanguage::Russian),
                         [](const ::testing::TestParamInfo<SystemLanguage>& language) {
                           return std::string(engine::ToString(language.param));
                         });

}  // namespace
}  // namespace ads_test
