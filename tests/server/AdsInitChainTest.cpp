/*
 * Runs the ad start-up chain on a small JSON scene with a simulated ad SDK and checks, mainly
 * through log lines and the SDK's call counter, what starts and when. One test lets the request
 * travel by itself through gate, consent and partner choice to the manager, sending the consent
 * answer as a message. The others call Initialize on the partner-choice link directly, so they
 * need neither the gate nor a consent answer. Installed packages are set before the scene is
 * loaded, and the log then serves as the record of what happened in which order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsWorld.h"
#include "engine/app/Bridge.h"
#include "engine/settings/Settings.h"
#include "game/ads/AdNetworksGDPRInitializer.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/AdnetworksAppdependentInitializer.h"
#include "game/ads/AppInstallChecker.h"
#include "game/services/GDPRConsent.h"
#include "game/services/VpnCheckerController.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/consent/ConsentPlugin.h"
#include "server/ServerWorldFixture.h"

namespace {

using AdNetworks::AdnetworksAppdependentInitializer;

// The shipped chain in front of a manager that does not start itself, with the gate, the
// consent object and the simulated ad SDK.
class AdsInitChainTest : public server_testing::ServerWorldTest {
 protected:
  AdsInitChainTest() {
    engine::Settings::set(platform::consent::ConsentPlugin::SETTING, "never");
    auto sdk = std::make_unique<platform::ads::SimulatedAdSdk>(ads_test::quickSdk());
    // Taken before the move, which leaves the unique_ptr empty. Ownership goes to install(), so
    // sdk_ only observes and is valid only while that SDK object lives.
    sdk_ = sdk.get();
    platform::ads::AdMediationSdk::install(std::move(sdk));
  }

  // With autoInitialize off, an SDK start seen by a test comes from a request passed along the
  // chain, not from the manager itself. Call this after the settings a case needs are in place.
  // The ASSERT ends only this helper, not the calling test.
  void loadChain() {
    const nlohmann::json objects = {
        {{"name", "MobileNativePopupsController"}, {"components", {{{"type", "MobileNativePopupsController"}}}}},
        {{"name", "GAIDGetter"}, {"components", {{{"type", "GAIDGetter"}}}}},
        {{"name", "VpnCheckerController"}, {"components", {{{"type", "VpnCheckerController"}}}}},
        {{"name", "GDPRConsent"}, {"components", {{{"type", "GDPRConsent"}}}}},
        {{"name", "AdNetworksManager"},
         {"components",
          {{{"type", "AdNetworksManager"},
            {"fields",
             {{"autoInitialize", false},
              {"isShowBannerOverlay", false},
              {"settingsDefault", ads_test::unitSettings()}}}}}}},
        {{"prefab", "prefabs/services/AdsInitChain"}}};
    ASSERT_TRUE(world().LoadSceneFromJson({{"objects", objects}}, "Chain"));
  }
  // Delivers the answer as text, by object name, so the consent object must already be loaded.
  void answerAds(const char* value) {
    world().SendMessage(Velquiz::GDPRConsent::instance()->gameObject().name(), "submitUserConsentAds", value);
  }
  // Position of the first log line containing `fragment`; -1 when there is none.
  long lineOf(const std::string& fragment) {
    const auto lines = log.messages();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(fragment) != std::string::npos) return static_cast<long>(i);
    return -1;
  }

  platform::ads::SimulatedAdSdk* sdk_ = nullptr;
};

TEST_F(AdsInitChainTest, TheSdkStartsOnlyAfterTheGateTheConsentAndThePartnerChoiceInThatOrder) {
  engine::Settings::set("installedPackages", {AdnetworksAppdependentInitializer::PACKAGE_LUMORA});
  loadChain();
  advance(1.0);
  EXPECT_FALSE(Velquiz::VpnCheckerController::instance()->isTestPassed());
  EXPECT_FALSE(AdNetworks::AdNetworksManager::instance()->IsAdsAllowed()) << "ads wait for the gate";
  ASSERT_TRUE(advanceUntil([] { return Velquiz::VpnCheckerController::instance()->isTestPassed(); }, 5.0));
  advance(2.0);
  // The gate passed the request on; the consent link asked again and waits for the answer.
  EXPECT_GE(lineOf("###AdInit AdNetworksGDPRInitializer : ###Force get gdpr"), 0);
  // Two seconds after the gate passed, a zero count shows that the missing answer is what holds
  // the SDK back.
  EXPECT_EQ(sdk_->initializeCalls(), 0);
  EXPECT_FALSE(AdNetworks::AdNetworksManager::instance()->IsInitialized());

  answerAds("true");
  ASSERT_TRUE(advanceUntil([] { return AdNetworks::AdNetworksManager::instance()->IsInitialized(); }, 5.0));
  EXPECT_EQ(sdk_->initializeCalls(), 1);
  const long gate = lineOf("###AdInit AdNetworksManagerVpnInitializer : Test Passed - INIT NEXT");
  const long consent = lineOf("###AdInit AdNetworksGDPRInitializer : OnGdprConsent True");
  const long choice = lineOf("###AdnetwInitializer: Init with AdsSettingsPartners");
  const long manager = lineOf("### [ADS]: INIT");
  // This check anchors the comparisons below: lineOf gives -1 for a missing line, so with gate at
  // 0 or more a lost consent line fails gate < consent, and likewise down the chain.
  ASSERT_GE(gate, 0);
  EXPECT_LT(gate, consent);
  EXPECT_LT(consent, choice);
  EXPECT_LT(choice, manager);
  EXPECT_TRUE(AdNetworks::AdNetworksManager::instance()->IsAdsAllowed());

  // A later answer changes the consent link's value but starts nothing again.
  answerAds("false");
  // Leaves time for a second start to show in the counter and for the delayed settings check to
  // log its OK line.
  advance(6.0);
  EXPECT_FALSE(AdNetworks::AdNetworksGDPRInitializer::instance()->isConsent());
  EXPECT_EQ(sdk_->initializeCalls(), 1);
  EXPECT_TRUE(log.contains("###AdnetwInitializer: check OK"));
  EXPECT_FALSE(log.contains(engine::LogLevel::Error, "ADNETWORKS INITED WITH WRONG SETTINGS"));
}

TEST_F(AdsInitChainTest, AWrongNextLinkIsReportedAndTheManagerTakesItsPlace) {
  loadChain();
  auto* settingsLink = AdnetworksAppdependentInitializer::instance();
  engine::GameObject* notALink = world().findByPath("VpnCheckerController");
  ASSERT_NE(notALink, nullptr);
  // Points the link at an object that exists but is no initializer, so the error comes from its
  // type and not from a null reference.
  settingsLink->managerToUse = notALink->ref();
  frames(1);
  settingsLink->Initialize(true);
  settingsLink->Initialize(true);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                           "### YOU ASSIGNED WRONG IAdnetworksInitializer to AdnetworksAppdependentInitializer !!!"));
  // No once-only rule on this link: the manager is asked twice.
  EXPECT_EQ(log.countContaining("### [ADS]: INIT   "), 2u);
}

struct PartnerCase {
  const char* name;
  std::vector<std::string> installed;
  bool packageManager;
  const char* logged;
};

// A class of its own, so the plain tests above run once without a parameter while these share the
// same scene and helpers.
class PartnerChoiceTest : public AdsInitChainTest, public testing::WithParamInterface<PartnerCase> {};

TEST_P(PartnerChoiceTest, TheInstalledPartnerAppsPickTheSettings) {
  engine::Settings::set("installedPackages", GetParam().installed);
  // Removed before the chain loads, so the package lookup has no Android class to call even though
  // the case lists an installed app.
  if (!GetParam().packageManager) engine::Bridge::unregisterClass(AdNetworks::AppInstallChecker::PACKAGE_MANAGER_CLASS);
  loadChain();
  frames(2);
  AdnetworksAppdependentInitializer::instance()->Initialize(true);
  // Checked with no time advanced in between: the choice is made and logged within the Initialize
  // call.
  EXPECT_TRUE(log.contains(GetParam().logged));
  advance(AdnetworksAppdependentInitializer::CHECK_DELAY + 2.0);
  ASSERT_TRUE(AdNetworks::AdNetworksManager::instance()->IsInitialized());
  // The check runs when the manager is up, and finds the chosen settings in force.
  ASSERT_TRUE(advanceUntil([&] { return log.contains("###AdnetwInitializer: check OK"); }, 12.0));
}

// The case name becomes the test's suffix, as in
// Partners/PartnerChoiceTest.TheInstalledPartnerAppsPickTheSettings/Lumora, so names must be
// unique and free of spaces. One partner app is enough for the partner settings, and having both
// logs the same line.
INSTANTIATE_TEST_SUITE_P(
    Partners, PartnerChoiceTest,
    testing::Values(
        PartnerCase{"None", {}, true, "###AdnetwInitializer: Init with default settings"},
        PartnerCase{"Lumora", {"com.lumora.app"}, true, "###AdnetwInitializer: Init with AdsSettingsPartners"},
        PartnerCase{"Pellix", {"com.wendro.makemoney"}, true, "###AdnetwInitializer: Init with AdsSettingsPartners"},
        PartnerCase{"Both",
                    {"com.wendro.makemoney", "com.lumora.app"},
                    true,
                    "###AdnetwInitializer: Init with AdsSettingsPartners"},
        // A failing Android call counts as not installed.
        PartnerCase{"NoPackageManager", {"com.lumora.app"}, false, "###AdnetwInitializer: Init with default settings"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
