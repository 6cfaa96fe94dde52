/*
 * Checks the daily display caps that sit between the game and the ads manager. The fixture builds
 * a world with the cap layer in it, sends requests through the current manager so that they pass
 * that layer, moves simulated time on, and reads the stored counters, the log and the SDK state.
 * Tests that need remote caps go through one helper, which returns only after those values have
 * arrived. Tests of the time before initialization load the manager by hand instead, because that
 * helper waits until it is ready.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "game/ads/AdNetworksManagerCap.h"
#include "game/foundation/PlayerPrefsManager.h"
#include "game/foundation/PlayerPrefsManagerCached.h"

namespace ads_test {
namespace {

using AdNetworks::AdNetworksManagerCap;
using AdNetworks::AdUnit;
using Velquiz::PlayerPrefsManager;

// The flag decides whether the layer takes over as the current manager; with false the plain
// manager stays current, as the last test shows.
nlohmann::json capObject(bool isMain = true) {
  return {{"name", "AdNetworksManagerCap"},
          {"components", {{{"type", "AdNetworksManagerCap"}, {"fields", {{"isMainAdsController", isMain}}}}}}};
}

// The manager with the cap layer in front of it, and remote configuration with `remote`.
class Cap : public AdsWorld {
 protected:
  // The remote values and the SDK are put in place before the manager loads, and the cap object
  // goes into the same load as the remote objects. Callers show ads as soon as this returns, so
  // they rely on the final two seconds for the units to be loaded.
  AdNetworks::AdNetworksManager& capped(const nlohmann::json& remote) {
    useRemote(remote);
    installSdk();
    nlohmann::json extra = remoteObjects();
    extra.push_back(capObject());
    auto& m = initializedManager({}, unitSettings(), extra);
    waitRemoteUpdated();
    advance(2.0);
    return m;
  }
  // Dereferences the instance unchecked, so a world containing the cap object must be loaded
  // first.
  AdNetworksManagerCap& cap() { return *AdNetworksManagerCap::instance(); }
  // Requests have to go through here to be counted and capped; calling the manager returned by the
  // loading helpers goes straight to the units.
  static AdNetworks::IAdnetworksManager& current() { return *AdNetworks::AdNetworksManager::Current(); }
  int counter(const std::string& id) { return AdNetworksManagerCap::GetCounter(id); }
};

TEST_F(Cap, TheCounterKeyIsBuiltFromFourCharactersOfTheIdentifier) {
  struct Case {
    const char* id;
    const char* key;
  };
  // The key takes the first, second, last and last but one characters, in that order: "abcdef"
  // gives a, b, f, e. Two characters are enough, since they are read from both ends ("xy" gives
  // xyyx), while shorter identifiers share "cnt_unknown". Identifiers that agree in those four
  // places share a counter, as the first and last cases do.
  for (const Case& c : {Case{"abcdef", "cnt_abfe"}, Case{"a", "cnt_unknown"}, Case{"", "cnt_unknown"},
                        Case{"xy", "cnt_xyyx"}, Case{"ab-123-ef", "cnt_abfe"}}) {
    EXPECT_EQ(AdNetworksManagerCap::GetCounterKey(c.id), c.key) << c.id;
  }
}

TEST_F(Cap, TheMarkedCapLayerStandsInFrontOfTheManager) {
  capped(nlohmann::json::object());
  EXPECT_EQ(&current(), static_cast<AdNetworks::IAdnetworksManager*>(&cap()));
  EXPECT_TRUE(log.contains("### [ADS]: Set CurrentManager: AdNetworksManagerCap"));
}

TEST_F(Cap, DisplaysAreCountedAndTheCapRefusesFurtherInterstitialsWithoutACallback) {
  auto& m = capped({{std::string("adShowCap_") + kInterId, 2}});
  int closed = 0;
  // Six seconds per round are enough for the interstitial to be displayed and closed, so the
  // second request finds the unit free and the counter reaches the cap of 2.
  for (int i = 0; i < 2; ++i) {
    current().ShowInterstitial([&] { ++closed; }, "");
    advance(6.0);
  }
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(counter(kInterId), 2);
  EXPECT_TRUE(log.contains(std::string("###ADSCOUNTER Inter ") + kInterId + " showed 2 times! Cap: 2"));
  // At the cap the layer answers "not loaded" although the unit holds an ad, so the refusal comes
  // from the counter and not from a missing load.
  EXPECT_FALSE(current().IsInterstitialLoaded(""));
  EXPECT_TRUE(m.IsInterstitialLoaded("")) << "the unit itself is loaded";

  // The third request must leave no mark: the unit stays loaded instead of showing, and the
  // callback is still not run six seconds later, so closed stays at 2.
  current().ShowInterstitial([&] { ++closed; }, "");
  EXPECT_TRUE(log.contains(std::string("###ADSCOUNTER Can't show inter ") + kInterId + " cuz cap 2"));
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
  advance(6.0);
  EXPECT_EQ(closed, 2);
  // The stored key list began empty, so its text starts with a comma.
  const std::string keys = PlayerPrefsManager::GetString(AdNetworksManagerCap::KEY_KEYSCACHELIST, "");
  EXPECT_TRUE(keys.starts_with(",")) << keys;
  const std::string counterKey = AdNetworksManagerCap::GetCounterKey(kInterId);
  // Searching with the comma in front matches only at the start of an entry, which works for the
  // first key too because the list begins with a comma.
  EXPECT_NE(keys.find("," + counterKey), std::string::npos) << keys;
}

TEST_F(Cap, ACappedRewardedVideoIsNotReadyAndItsRequestCallsNothingBack) {
  auto& m = capped({{std::string("adShowCap_") + kRewardedId, 1}});
  std::vector<bool> answers;
  current().ShowRewardedVideo([&](bool r) { answers.push_back(r); }, "", true, "placement", nullptr);
  advance(5.0);
  EXPECT_EQ(answers, std::vector<bool>({true}));
  EXPECT_FALSE(current().RewardedVideoLoaded(""));
  EXPECT_TRUE(log.contains(std::string("###ADSCOUNTER Rewarded ") + kRewardedId + " not loaded cuz cap 1"));
  EXPECT_TRUE(m.RewardedVideoLoaded(""));
  // A capped request is answered with neither true nor false, so the list keeps its single entry.
  // Before initialization the same call does answer, with false.
  current().ShowRewardedVideo([&](bool r) { answers.push_back(r); }, "", true, "", nullptr);
  advance(5.0);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Cap, BeforeInitializationARewardedRequestAnswersFalse) {
  auto s = quickSdk();
  // Initialization never completes in this world, so the request meets a manager that has no units
  // to look up; the log line accordingly ends without an identifier.
  s.initialises = false;
  installSdk(s);
  loadManager({}, unitSettings(), nlohmann::json::array({capObject()}));
  frames(3);
  std::vector<bool> answers;
  current().ShowRewardedVideo([&](bool r) { answers.push_back(r); }, "", false, "", nullptr);
  EXPECT_EQ(answers, std::vector<bool>({false}));
  EXPECT_FALSE(current().RewardedVideoLoaded(""));
  EXPECT_TRUE(log.contains("###ADSCOUNTER CANT FOUND UNIT "));
}

TEST_F(Cap, TheBannerStopsAtItsFixedLimitWhateverTheRemoteCap) {
  capped({{std::string("adShowCap_") + kBannerId, 5000}});
  // Writing the counter directly avoids a thousand loads. At 998 the banner still shows and at 999
  // it is refused, although the remote cap of 5000 is far off; the refusal message nevertheless
  // quotes the remote cap.
  Velquiz::PlayerPrefsManagerCached::SetInt(AdNetworksManagerCap::GetCounterKey(kBannerId), 998);
  current().ShowBanner("", "", false);
  EXPECT_TRUE(sdk().bannerShown(kBannerId));
  current().HideBanner();
  Velquiz::PlayerPrefsManagerCached::SetInt(AdNetworksManagerCap::GetCounterKey(kBannerId), 999);
  current().ShowBanner("", "", false);
  EXPECT_TRUE(log.contains(std::string("###ADSCOUNTER Can't show banner ") + kBannerId + " cuz cap 5000"));
  EXPECT_FALSE(sdk().bannerShown(kBannerId));
}

TEST_F(Cap, WithARemoteCapOfFiveTheSixthBannerLoadHidesTheBanner) {
  capped({{std::string("adShowCap_") + kBannerId, 5}});
  // Kept only for the failure message, since the starting count depends on how many loads happened
  // during set-up.
  const int before = counter(kBannerId);  // loads before the show count as well
  current().ShowBanner("", "", false);
  EXPECT_TRUE(sdk().bannerShown(kBannerId));
  // The banner reloads every 10 seconds while it is shown; each load counts.
  for (int i = 0; i < 60 && counter(kBannerId) < 5; ++i) advance(1.0);
  EXPECT_EQ(counter(kBannerId), 5) << "from " << before;
  EXPECT_TRUE(sdk().bannerShown(kBannerId));
  // Reaching the cap does not hide the banner; going past it does. The count of 5 leaves it
  // visible and the load that makes it 6 hides it. Fifteen seconds leave room for one more
  // ten-second reload.
  for (int i = 0; i < 15 && counter(kBannerId) < 6; ++i) advance(1.0);
  EXPECT_EQ(counter(kBannerId), 6);
  EXPECT_TRUE(log.contains(std::string("###ADSCOUNTER Hide banner ") + kBannerId + " due to its cap! 5"));
  EXPECT_FALSE(sdk().bannerShown(kBannerId));
}

// Every menu entry asks for the banner; without an initialized manager the requests must
// not each keep a retry of their own.
TEST_F(Cap, BannerRequestsBeforeInitializationShareOneRetryAndShowOnceWithTheLatestArguments) {
  auto s = quickSdk();
  // Longer than the three frames and ten seconds that pass before the last routine count, so the
  // retries up to there all find the manager uninitialized.
  s.initDelay = 20.0f;
  installSdk(s);
  auto& m = loadManager({}, unitSettings(), nlohmann::json::array({capObject()}));
  frames(3);
  // The baseline includes the routines already running after start-up, so the checks below measure
  // only what the banner requests add.
  const std::size_t idle = world().routines().liveCount();
  // Alternates the last argument so that forced and unforced requests are both seen to share the
  // one retry.
  for (int i = 0; i < 50; ++i) current().ShowBanner("", "menu-" + std::to_string(i), i % 2 == 0);
  EXPECT_EQ(world().routines().liveCount(), idle + 1);
  advance(10.0);  // three retries, each finding the manager still not initialized
  EXPECT_EQ(world().routines().liveCount(), idle + 1);
  // Forced, so that it waits for the banner's first load instead of finding it not loaded.
  current().ShowBanner("", "menu-last", true);
  EXPECT_EQ(world().routines().liveCount(), idle + 1);
  EXPECT_EQ(log.countContaining("###ADSCOUNTER Showing banner "), 0u);

  for (int i = 0; i < 40 && !m.IsInitialized(); ++i) advance(1.0);
  ASSERT_TRUE(m.IsInitialized());
  // Time for the waiting retry to come round: three retries fit in ten seconds, so six cover at
  // least one.
  advance(6.0);
  EXPECT_EQ(log.countContaining("###ADSCOUNTER Showing banner "), 1u);
  // One banner line in total and one for "menu-last" together prove that none of the fifty earlier
  // placements was shown.
  EXPECT_EQ(log.countContaining("### [ADS]: Show Banner (s) "), 1u);
  EXPECT_EQ(log.countContaining("### [ADS]: Show Banner (s)  menu-last "), 1u);
  EXPECT_TRUE(sdk().bannerShown(kBannerId));
}

TEST_F(Cap, ARequestOnceTheManagerIsInitializedShowsAtOnceAndTheWaitingRetryThenDoesNothing) {
  auto s = quickSdk();
  s.initDelay = 1.0f;
  installSdk(s);
  auto& m = loadManager({}, unitSettings(), nlohmann::json::array({capObject()}));
  frames(1);
  current().ShowBanner("", "early", false);
  // Steps by single frames to stop right after initialization, before the waiting retry wakes; a
  // coarser step could let the retry show the banner first and spoil the next check.
  for (int i = 0; i < 240 && !m.IsInitialized(); ++i) frames(1);
  ASSERT_TRUE(m.IsInitialized());
  ASSERT_EQ(log.countContaining("###ADSCOUNTER Showing banner "), 0u) << "the retry is still waiting";
  current().ShowBanner("", "late", true);
  EXPECT_EQ(log.countContaining("### [ADS]: Show Banner (s)  late "), 1u);
  // Long enough for the old retry to wake. The total staying at 1 shows that it did not show the
  // banner again with the "early" placement.
  advance(6.0);
  EXPECT_EQ(log.countContaining("### [ADS]: Show Banner (s) "), 1u);
  EXPECT_TRUE(sdk().bannerShown(kBannerId));
}

TEST_F(Cap, TheCountersAreWipedWhenTheUtcDayOfTheYearChanges) {
  capped({{std::string("adShowCap_") + kInterId, 1}});
  current().ShowInterstitial("");
  advance(6.0);
  ASSERT_EQ(counter(kInterId), 1);
  current().ShowInterstitial("");
  EXPECT_TRUE(log.contains(std::string("###ADSCOUNTER Can't show inter ") + kInterId + " cuz cap 1"));

  // 5 January a year later has the same day of the year: nothing is wiped.
  jumpClock(365.0 * 24 * 3600);
  // Called directly, so that the comparison runs without a request. It looks at the day of the
  // year alone: 5 equals 5 even though a year has passed.
  cap().ResetCheck();
  EXPECT_EQ(counter(kInterId), 1);
  EXPECT_FALSE(log.contains("###ADSCOUNTER Wipe"));

  // Past midnight, the next request's check wipes and the interstitial shows again.
  jumpClock(13.0 * 3600);
  // Drops the earlier lines, so the matches below can only come from this request.
  log.clear();
  current().ShowInterstitial("");
  EXPECT_TRUE(log.contains("###ADSCOUNTER 5 != 6"));
  EXPECT_TRUE(log.contains("###ADSCOUNTER Wipe"));
  EXPECT_TRUE(log.contains(std::string("###ADSCOUNTER Showing inter ") + kInterId + " with counter 0 ... cap: 1"));
  // Read before time moves on, because a display that gets counted puts its key back into the
  // list.
  EXPECT_FALSE(PlayerPrefsManager::HasKey(AdNetworksManagerCap::KEY_KEYSCACHELIST));
}

TEST_F(Cap, ThePeriodicCheckWipesEveryTwoMinutesOfGameTime) {
  capped(nlohmann::json::object());
  current().ShowInterstitial("");
  advance(6.0);
  ASSERT_EQ(counter(kInterId), 1);
  jumpClock(13.0 * 3600);
  // Just over one period of the check. No ad is requested after the clock jump, so the wipe can't
  // come from a request's own check.
  advance(121.0);
  EXPECT_TRUE(log.contains("###ADSCOUNTER Wipe"));
  EXPECT_EQ(counter(kInterId), 0);
}

TEST_F(Cap, AnUnmarkedCapLayerLeavesTheManagerCurrent) {
  installSdk();
  loadManager({}, unitSettings(), nlohmann::json::array({capObject(false)}));
  EXPECT_EQ(AdNetworks::AdNetworksManager::Current(),
            static_cast<AdNetworks::IAdnetworksManager*>(AdNetworks::AdNetworksManager::instance()));
}

}  // namespace
}  // namespace ads_test
