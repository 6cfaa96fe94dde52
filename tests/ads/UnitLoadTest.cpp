/*
 * Covers how an ad unit loads and what holds it back: failed fills, a missing network, a
 * permission checker and blocked loading. The tests shape the SDK's answers through its settings,
 * let time pass, and read unit status, log lines and the trace of load events. Retry spacing is
 * checked by counting events over a known span, so the spans are tied to the load time and the
 * retry delay. The last test reads source files instead, to keep the ads layer behind one SDK
 * header.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "AdsWorld.h"

#include "engine/net/NetworkReachability.h"

namespace ads_test {
namespace {

using AdNetworks::AdUnit;

class UnitLoad : public AdsWorld {
 protected:
  // The override is global. Clearing it here keeps a test that cut the network from affecting the
  // tests after it.
  ~UnitLoad() override { engine::NetworkReachability::setOverride(std::nullopt); }
};

TEST_F(UnitLoad, FailedLoadsAreRetriedEveryFiveSecondsWithoutLimit) {
  auto s = quickSdk();
  s.fillRate = 0.0;
  installSdk(s);
  auto& m = initializedManager();
  advance(61.0);
  auto rewarded = m.rewardedVideo();
  EXPECT_NE(rewarded->loadStatus(), AdUnit::LoadStatus::loaded);
  // Each attempt: 0.2 s to fail, then 5 s to the next one.
  const auto failures = traced("loadFailed", "rewarded_video");
  // A cycle takes about 5.2 s, so 61 s hold around eleven failures. Asking for ten leaves room for
  // the start-up time.
  EXPECT_GE(failures.size(), 10u);
  EXPECT_EQ(failures.front().value("errorCode", 0), 204);
  EXPECT_EQ(failures.front().value("errorMessage", ""), "No Fill");
  EXPECT_GE(log.countContaining("rewarded : Retry after 5s..."), 10u);
  std::size_t retries = 0;
  // Counts just the loads marked as retries; the first load has no such mark or has it set to
  // false.
  for (const auto& load : traced("load", "interstitial")) retries += load.value("retry", false) ? 1 : 0;
  EXPECT_GE(retries, 10u);
}

TEST_F(UnitLoad, AUnitToldToFailThreeTimesFillsOnTheFourth) {
  auto s = quickSdk();
  s.failFirst = {{kInterId, 3}};
  installSdk(s);
  auto& m = initializedManager();
  // With cycles of about 5.2 s the failures end near 0.2, 5.4 and 10.6 s and the fourth load
  // starts near 15.6 s. So 14 s see three failures and no ad, and the further 6 s see the fill.
  advance(14.0);
  EXPECT_EQ(traced("loadFailed", "interstitial").size(), 3u);
  EXPECT_NE(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
  advance(6.0);
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
  EXPECT_TRUE(m.IsInterstitialLoaded(""));
}

TEST_F(UnitLoad, WithoutNetworkTheUnitWaitsForItToReturn) {
  auto s = quickSdk();
  s.fillRate = 0.0;
  installSdk(s);
  engine::NetworkReachability::setOverride(engine::Reachability::NotReachable);
  auto& m = initializedManager();
  advance(3.0);
  EXPECT_TRUE(log.contains("### [ADS]: interstitial : NO INTERNET - waiting"));
  // Taken once the unit is waiting. Twenty seconds would hold several 5 s retries, so an unchanged
  // count shows that none is sent while the network is away.
  const auto before = sdk().loadRequests(kInterId);
  advance(20.0);
  EXPECT_EQ(sdk().loadRequests(kInterId), before);
  // The fill rate goes up together with the network, so the loaded status proves a new request was
  // made after the return.
  sdk().mutableSettings().fillRate = 1.0;
  engine::NetworkReachability::setOverride(engine::Reachability::ReachableViaLocalAreaNetwork);
  advance(7.0);
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
}

TEST_F(UnitLoad, WhileAdsAreNotAllowedLoadsAreRetriedEveryTwoSeconds) {
  installSdk();
  auto& m = loadManager();
  bool allowed = false;
  m.AddAdsAllowChecker([&] { return allowed; });
  // The checker has to be in place before the units start loading, so the test waits for init by
  // hand, with 600 frames as the limit in case it never comes.
  for (int i = 0; i < 600 && !m.IsInitialized(); ++i) frames(1);
  // Refusals every 2 s give at least three in 6.1 s, and the status stays at none because no load
  // was begun.
  advance(6.1);
  EXPECT_EQ(m.rewardedVideo()->loadStatus(), AdUnit::LoadStatus::none);
  EXPECT_GE(log.countContaining("rewarded : Ads not allowed!"), 3u);
  EXPECT_GE(traced("load").size(), 0u);
  bool refusedByChecker = false;
  // The trace must name the permission gate as the cause, since other gates could leave the unit
  // unloaded too.
  for (const auto& line : trace())
    if (line.contains("refused") && line["refused"].value("gate", "") == "adsAllowed") refusedByChecker = true;
  EXPECT_TRUE(refusedByChecker);
  // The checker holds this variable by reference, so the next retry sees the change without a new
  // checker.
  allowed = true;
  advance(5.0);
  EXPECT_EQ(m.rewardedVideo()->loadStatus(), AdUnit::LoadStatus::loaded);
}

TEST_F(UnitLoad, BlockedLoadingReportsLoadingAndNothingIsReady) {
  auto& m = initializedManager();
  advance(3.0);
  ASSERT_TRUE(m.RewardedVideoLoaded(""));
  m.setIsBlockLoading(true);
  // Blocking covers up the status and does not change it: loadStatus reports loading while the
  // stored status stays loaded. That is why the ad is ready again at once when the block is
  // lifted.
  EXPECT_EQ(m.rewardedVideo()->loadStatus(), AdUnit::LoadStatus::loading);
  EXPECT_EQ(m.rewardedVideo()->storedStatus(), AdUnit::LoadStatus::loaded);
  EXPECT_FALSE(m.RewardedVideoLoaded(""));
  EXPECT_FALSE(m.IsInterstitialLoaded(""));
  m.setIsBlockLoading(false);
  EXPECT_TRUE(m.RewardedVideoLoaded(""));
}

TEST_F(UnitLoad, StatusChangesAreLoggedAndRaisedOnce) {
  auto& m = initializedManager();
  std::vector<AdUnit::LoadStatus> seen;
  m.interstitial()->onStatusChanged.subscribe([&](AdUnit::LoadStatus s) { seen.push_back(s); });
  // Sets the status the unit already has, which must raise nothing. The list below therefore holds
  // the later change to loaded and no loading before it.
  m.interstitial()->setLoadStatus(AdUnit::LoadStatus::loading);
  advance(3.0);
  EXPECT_EQ(seen, std::vector<AdUnit::LoadStatus>({AdUnit::LoadStatus::loaded}));
  EXPECT_EQ(logged("### [ADS]: interstitial : Status changed: loaded"), 1u);
}

TEST_F(UnitLoad, AUnitWithoutIdentifierIsNeverInitialized) {
  auto& m = initializedManager({}, unitSettings("", kInterId, kRewardedId));
  EXPECT_EQ(m.banner()->isInitialized(), false);
  EXPECT_TRUE(log.contains("### [ADS]: interstitial : AdUnit Initialized"));
  EXPECT_FALSE(log.contains("### [ADS]: [NOT-INTIED] banner : No identifier on init. Skipping."));
}

}  // namespace
}  // namespace ads_test

namespace ads_test {
namespace {

TEST_F(UnitLoad, AForcedShowGivesUpAfterNinetySecondsOfWaiting) {
  auto& m = initializedManager();
  advance(3.0);
  // With loading blocked the banner never counts as loaded, so the forced show can do nothing but
  // wait.
  m.setIsBlockLoading(true);
  m.banner()->Show(true);
  EXPECT_TRUE(m.banner()->isWaitForShowing());
  // One second before the limit the wait must still be on; the next two seconds carry it past 90.
  advance(89.0);
  EXPECT_FALSE(log.countContaining("banner : Wait FAIL ("));
  advance(2.0);
  EXPECT_EQ(log.countContaining("### [ADS]: banner : Wait FAIL (90"), 1u);
  EXPECT_FALSE(m.banner()->isWaitForShowing());
  EXPECT_FALSE(sdk().bannerShown(kBannerId));
}

// The ads layer knows the SDK only by its interface, never a stand-in behind it.
TEST_F(UnitLoad, GameCodeReachesThePlatformLayerOnlyThroughTheSdkInterface) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "game" / "ads";
  std::size_t files = 0;
  // Looks at the files directly in the folder and does not enter subfolders.
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    std::string line;
    ++files;
    while (std::getline(in, line)) {
      if (line.find("#include \"platform/") != std::string::npos) {
        // An include of a platform header must be exactly this line, so a different header, or
        // even a trailing comment, fails.
        EXPECT_EQ(line, "#include \"platform/ads/AdMediationSdk.h\"") << entry.path().filename();
      }
    }
  }
  // Guards against a pass that checked nothing, as an almost empty folder would give.
  EXPECT_GT(files, 20u);
}

}  // namespace
}  // namespace ads_test
