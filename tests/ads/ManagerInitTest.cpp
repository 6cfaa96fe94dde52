/*
 * Checks how the ads manager starts, restarts and refuses requests, and how its settings are
 * parsed. The start-up tests install an SDK with chosen timings, load a manager through the
 * AdsWorld fixture, move time on with frames or advance, then compare log lines, SDK call counts
 * and manager state. The SDK goes in before the manager is loaded, since loading may already start
 * it. The settings tests at the end need no manager: they parse JSON and look at the result.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace ads_test {
namespace {

using AdNetworks::AdUnit;

class ManagerInit : public AdsWorld {};

TEST_F(ManagerInit, StartsTheSdkWithConsentThenInitializesTheUnitsAFifthOfASecondLater) {
  auto sdkSettings = quickSdk();
  sdkSettings.consentDialogState = platform::ads::ConsentDialogState::Applies;
  installSdk(sdkSettings);
  auto& m = loadManager();
  frames(1);
  EXPECT_TRUE(sdk().hasUserConsent());
  frames(3);
  const std::vector<std::string> start = {"### [ADS]: Awake Adnetworks",
                                          "### [ADS]: INIT",
                                          "### [ADS]: INIT   banner-1  True",
                                          "### [ADS]: INIT set consent",
                                          "### [ADS]: INIT 1",
                                          "### [ADS]: INIT sub to max init event",
                                          "### [ADS]: INIT 2",
                                          "### [ADS]: INIT max init sdk"};
  auto lines = log.messages();
  // The slice in the next check would run past the end of a shorter log, so the size is asserted
  // first. Lines logged after this start sequence are not compared.
  ASSERT_GE(lines.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(start.size())), start);
  EXPECT_EQ(sdk().initializeCalls(), 1);

  // The SDK reports within this half second, but the units follow 0.2 s behind the report, so the
  // manager must still say it is not initialized here.
  advance(0.5);
  EXPECT_EQ(logged("### [ADS]: MaxSdk initialized! Consent: Applies Init AdUnits!"), 1u);
  EXPECT_FALSE(m.IsInitialized());
  advance(0.12);
  EXPECT_TRUE(m.IsInitialized());
  EXPECT_EQ(logged("### [ADS]: AdUnits Inited!"), 1u);
  EXPECT_TRUE(m.interstitial()->isInitialized());
  EXPECT_EQ(m.rewardedVideo()->loadStatus(), AdUnit::LoadStatus::loading);
}

TEST_F(ManagerInit, AsksAgainEveryThreeSecondsUntilTheSdkReports) {
  auto sdkSettings = quickSdk();
  sdkSettings.initDelay = 10.0f;
  installSdk(sdkSettings);
  auto& m = loadManager();
  advance(9.9);
  EXPECT_FALSE(m.IsInitialized());
  // The first request goes out at the start and the repeats at 3, 6 and 9 s, so 9.9 s hold three
  // repeats and four calls in total.
  EXPECT_EQ(logged("### [ADS]: RE-Init!"), 3u);
  EXPECT_EQ(sdk().initializeCalls(), 4);
  advance(3.5);
  EXPECT_TRUE(m.IsInitialized());
  // The tick after the report ends the loop without asking again.
  advance(10.0);
  // The report comes at 10 s and the next tick at 12 s. That tick still logs its RE-Init line, the
  // fourth, but makes no SDK call, so the calls stay at four.
  EXPECT_EQ(logged("### [ADS]: RE-Init!"), 4u);
  EXPECT_EQ(sdk().initializeCalls(), 4);
}

TEST_F(ManagerInit, AnSdkThatNeverReportsIsAskedForeverAndRequestsForceARestart) {
  auto sdkSettings = quickSdk();
  sdkSettings.initialises = false;
  installSdk(sdkSettings);
  auto& m = loadManager();
  advance(60.1);
  // One call at the start plus one every 3 s up to 60 s gives 1 + 20 = 21.
  EXPECT_EQ(sdk().initializeCalls(), 21);
  EXPECT_FALSE(m.IsInitialized());

  log.clear();
  // A request made after a start that never completed forces a new one, and is itself still
  // refused in the same call.
  m.ShowInterstitial();
  EXPECT_TRUE(log.contains("### [ADS]: ###FORCE INIT11"));
  EXPECT_TRUE(log.contains("### [ADS]: Reset"));
  EXPECT_TRUE(log.contains("### [ADS]: Not initialized!"));

  log.clear();
  bool called = false;
  m.ShowRewardedVideo([&](bool) { called = true; }, "", false, "", nullptr);
  EXPECT_TRUE(log.contains("### [ADS]: ###FORCE INIT11"));
  advance(1.0);
  EXPECT_FALSE(called);
}

TEST_F(ManagerInit, BeforeTheFirstInitializeNothingIsForced) {
  installSdk();
  auto& m = loadManager({{"autoInitialize", false}});
  advance(5.0);
  // With autoInitialize off no start was ever made, so asking for an ad answers "nothing" and
  // leaves the SDK untouched.
  EXPECT_FALSE(m.RewardedVideoLoaded(""));
  EXPECT_EQ(m.GetInterstitial(""), nullptr);
  EXPECT_FALSE(log.contains("### [ADS]: ###FORCE INIT11"));
  EXPECT_EQ(sdk().initializeCalls(), 0);

  // After a first Initialize that has not completed, the same question restarts it.
  m.Initialize(false);
  advance(0.1);
  EXPECT_FALSE(m.RewardedVideoLoaded(""));
  EXPECT_TRUE(log.contains("### [ADS]: ###FORCE INIT11"));
  EXPECT_TRUE(log.contains("### [ADS]: INIT   banner-1  False"));
}

TEST_F(ManagerInit, InterstitialRequestsAreRefusedInOrder) {
  auto& m = initializedManager();
  advance(2.0);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* line;
  };
  // The cases build on each other and must stay in this order: the second turns ads back on before
  // it puts a rewarded video on screen.
  const std::vector<Case> cases = {
      {"ads disabled", [&] { m.setAdsEnabled(false); }, "### [ADS]: NoAds"},
      {"rewarded on screen",
       [&] {
         m.setAdsEnabled(true);
         m.ShowRewardedVideo([](bool) {}, "", false, "", nullptr);
         frames(3);
       },
       "### [ADS]: Not showing interstitial! (Rewarded is showing now!)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Cleared after arrange, so the expected line can only come from the interstitial request
    // below.
    log.clear();
    bool closed = false;
    m.ShowInterstitial([&] { closed = true; });
    EXPECT_TRUE(log.contains(c.line));
    // A refused request keeps the loaded ad for later and does not run the close callback.
    EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
    EXPECT_FALSE(closed);
  }
  // The enabled flag is kept in the preferences. The last case turned ads on, hence 1; the default
  // of -1 would show that nothing was stored.
  EXPECT_EQ(engine::PreferenceStore::instance().getInt("ALLINONE_ADS_ENABLED", -1), 1);
}

// Checkers are not combined: after one that says false, adding one that says true allows ads
// again.
TEST_F(ManagerInit, TheLastPermissionCheckerDecides) {
  auto& m = loadManager();
  EXPECT_TRUE(m.IsAdsAllowed());
  m.AddAdsAllowChecker([] { return false; });
  EXPECT_FALSE(m.IsAdsAllowed());
  m.AddAdsAllowChecker([] { return true; });
  EXPECT_TRUE(m.IsAdsAllowed());
}

TEST_F(ManagerInit, TheFirstCurrentManagerStays) {
  auto& m = loadManager();
  EXPECT_EQ(AdNetworks::AdNetworksManager::Current(), &m);
  // Loading has already made this manager the current one. Setting it repeatedly ends in an error
  // line, even though it is the same manager.
  AdNetworks::AdNetworksManager::setCurrent(m);
  EXPECT_TRUE(log.contains("### [ADS]: Set CurrentManager: AdNetworksManager"));
  AdNetworks::AdNetworksManager::setCurrent(m);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                           "###AdNetworks: CurrentManager alreday set to : AdNetworksManager   Can't set to "
                           "AdNetworksManager"));
}

TEST_F(ManagerInit, SettingsIdNamesEachKindsDefaultAndCustomCount) {
  auto json = unitSettings("bx", "iy", "rz");
  json["_bannerUnits"]["_adUnitsCustom"] = {{{"identifier", "b2"}, {"_name", "menu"}}};
  json["_rewardedVideoUnits"]["_adUnitsCustom"] = {{{"identifier", "r2"}, {"_name", "a"}},
                                                   {{"identifier", "r3"}, {"_name", "b"}}};
  // Each kind adds "b_", its default identifier, "_c_" and its number of custom units, with
  // nothing between the kinds. Here that is one custom banner, no custom interstitial and two
  // custom rewarded units. A null default unit is written as 0.
  EXPECT_EQ(AdNetworks::AdsSettings::FromJson(json)->ID(), "b_bx_c_1b_iy_c_0b_rz_c_2");
  json["_interstitialUnits"]["_adUnit"] = nullptr;
  EXPECT_EQ(AdNetworks::AdsSettings::FromJson(json)->ID(), "b_bx_c_1b_0_c_0b_rz_c_2");
}

TEST_F(ManagerInit, IdentifiersMayComeFromTheBuildSettings) {
  nlohmann::json settings = unitSettings();
  // The identifier may be an object whose "setting" holds a path. Parsing replaces it with the
  // value found there, so the unit ends up with a plain string.
  settings["_interstitialUnits"]["_adUnit"]["identifier"] = {{"setting", "/adSdk/adUnits/interstitial"}};
  auto parsed = AdNetworks::AdsSettings::FromJson(settings);
  EXPECT_EQ(parsed->interstitialUnits().adUnit()->identifier, "i4e8a61c2b7f4d90");
}

}  // namespace
}  // namespace ads_test
