/*
 * Follows the ads-break screen from a request to its end: the countdown, the stop of game time,
 * the hand-over to the ad and the ways a request ends early. Some tests go through the manager,
 * others call Show on the screen directly with counting callbacks. Each starts with ready(), which
 * installs the SDK before loading the manager and the screen. Time is moved by frames and advance,
 * so expected moments can be worked out from the settings.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/TextGraphic.h"
#include "game/ads/LoadingScreenPopup.h"

namespace ads_test {
namespace {

using AdNetworks::AdUnit;
using AdNetworks::LoadingScreenPopup;

// The shipped ads objects (the ads-break screen among them) beside a manager whose
// interstitial unit puts the countdown up.
class AdsBreak : public AdsWorld {
 protected:
  AdNetworks::AdNetworksManager& ready(platform::ads::AdSdkSettings s = quickSdk()) {
    installSdk(s);
    nlohmann::json settings = unitSettings();
    settings["_interstitialUnits"]["_adUnit"]["_isShowAdsBreakPopup"] = true;
    auto& m = initializedManager({}, settings, nlohmann::json::array({{{"prefab", "prefabs/ads/AdsGame"}}}));
    // With quickSdk's 0.5 s start and 0.2 s latency, this leaves ample time for the first ads to
    // load.
    advance(3.0);
    return m;
  }
  // Valid only once ready() has loaded the scene, as the instance is dereferenced unchecked.
  LoadingScreenPopup& screen() { return *LoadingScreenPopup::instance(); }
  bool panelUp() { return screen().State(); }
  std::string countdown() {
    auto* text = engine::FindText(*world().findByPath("Ads/LoadingScreenPopup/Panel/Card/Countdown"));
    return text ? text->text() : "<none>";
  }
};

TEST_F(AdsBreak, TheCountdownRunsFromFiveToZeroInRealTimeWhileGameTimeStandsStill) {
  auto& m = ready();
  ASSERT_EQ(AdNetworks::AdsBreakScreen::slot.get(), static_cast<AdNetworks::IAdsBreakScreen*>(&screen()));
  const float gameTime = engine::Time::time();
  m.ShowInterstitial();
  EXPECT_TRUE(panelUp());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);

  // Each shown digit with the frames it stays.
  std::vector<std::pair<std::string, int>> shown;
  int framesUntilAd = 0;
  // The cap of 600 frames ends the loop when no ad ever appears; the assertion after it then
  // fails.
  while (!sdk().fullscreenShowing() && framesUntilAd < 600) {
    frames(1);
    ++framesUntilAd;
    // The frame that brings up the ad is left out, so only frames of the countdown are counted.
    if (!sdk().fullscreenShowing()) {
      if (shown.empty() || shown.back().first != countdown()) shown.emplace_back(countdown(), 0);
      ++shown.back().second;
    }
  }
  ASSERT_TRUE(sdk().fullscreenShowing());
  EXPECT_TRUE(log.contains("###Spinner: Show Action!"));
  ASSERT_EQ(shown.size(), 6u);
  const char* digits[] = {"5", "4", "3", "2", "1", "0"};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].first, digits[i]);
    // Half a second each (30 frames), the first digit for its one step only.
    if (i > 0) {
      EXPECT_NEAR(shown[i].second, 30, 1) << digits[i];
    }
  }
  // The first digit goes after one step and the other five stay half a second each: 5 x 0.5 = 2.5
  // s.
  EXPECT_NEAR(framesUntilAd * world().fixedFrameDelta(), 2.5, 0.05);
  EXPECT_EQ(engine::Time::time(), gameTime);

  // The game stays stopped under the ad; its close takes the screen down and time runs again.
  advance(2.0);
  // With a 2-second interstitial and a closeAfter of 0.5, the ad is still up after 2 s and gone
  // after 3 s.
  EXPECT_TRUE(sdk().fullscreenShowing());
  EXPECT_TRUE(panelUp());
  EXPECT_EQ(engine::Time::time(), gameTime);
  advance(1.0);
  EXPECT_FALSE(sdk().fullscreenShowing());
  EXPECT_FALSE(panelUp());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  advance(1.0);
  // A lower bound only, because game time already ran for part of the previous advance, after the
  // close.
  EXPECT_GT(engine::Time::time(), gameTime + 0.9f);
}

// The permission check can still refuse when the screen hands the ad over (the VPN gate
// re-checking after a return to the app): the unit stays `showing` with nothing on screen
// and no close to come, so the safety hide must still end the break.
TEST_F(AdsBreak, AShowRefusedAtDisplayIsEndedBySafetyHideAndGameTimeRunsAgain) {
  struct Case {
    bool interstitial;
    const char* line;
  };
  for (const Case& c : {Case{true, "### [ADS]: interstitial : MaxInter NotAllowed"},
                        Case{false, "### [ADS]: rewarded : MaxRewarded_ NotAllowed"}}) {
    SCOPED_TRACE(c.line);
    // The first case leaves its unit marked as showing, so the second needs a new world and
    // manager.
    restartWorld();
    auto& m = ready();
    bool allowed = true;
    // The checker reads `allowed` by reference: the request passes now, and the refusal comes at
    // the hand-over once the flag is cleared.
    m.AddAdsAllowChecker([&allowed] { return allowed; });
    const float gameTime = engine::Time::time();
    if (c.interstitial) {
      m.ShowInterstitial();
    } else {
      m.ShowRewardedVideo([](bool) {}, "", false, "", nullptr);
    }
    ASSERT_TRUE(panelUp());
    allowed = false;
    // Goes past the 2.5-second countdown, so the hand-over has been tried, but stops short of the
    // safety hide.
    advance(3.0);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_FALSE(sdk().fullscreenShowing());
    // Both pointers are cast to the base class, since the two branches of the conditional need a
    // common type.
    const auto unit = c.interstitial ? std::static_pointer_cast<AdUnit>(m.interstitial())
                                     : std::static_pointer_cast<AdUnit>(m.rewardedVideo());
    EXPECT_EQ(unit->storedStatus(), AdUnit::LoadStatus::showing);
    // 3.0 + 1.5 = 4.5 s since the request, past the safety hide at max(4, 2.5) + 0.2 = 4.2 s.
    advance(1.5);
    EXPECT_FALSE(panelUp()) << "max(4, countdown) + 0.2 s after the screen came up";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    advance(1.0);
    EXPECT_GT(engine::Time::time(), gameTime + 0.9f);
  }
}

TEST_F(AdsBreak, HidingDuringTheCountdownCallsNeitherCallback) {
  auto& m = ready();
  int shows = 0, fails = 0;
  screen().setIsAdsBreak(true);
  screen().Show(
      m.interstitial(), [&] { ++shows; }, [&] { ++fails; });
  // One second is inside the 2.5-second countdown, so the request is still pending when it is
  // hidden.
  advance(1.0);
  screen().Hide();
  EXPECT_TRUE(log.contains("##### HIDE"));
  EXPECT_FALSE(panelUp());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // Longer than the countdown, the load wait and the safety time, so a callback left pending would
  // have run by now.
  advance(8.0);
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(fails, 0);
}

TEST_F(AdsBreak, WithoutTheCountdownALoadedAdIsShownOnTheSecondFrame) {
  auto& m = ready();
  int shows = 0;
  screen().setIsAdsBreak(false);
  screen().Show(
      m.interstitial(), [&] { ++shows; }, nullptr);
  frames(1);
  EXPECT_EQ(shows, 0);
  frames(1);
  EXPECT_EQ(shows, 1);
  // The callback only counts and shows no ad, so no close will come to take the screen down.
  screen().Hide();
}

TEST_F(AdsBreak, AnAdThatNeverLoadsFailsAfterTheLoadWaitOrIsCutShortByTheSafetyHide) {
  struct Case {
    bool isAdsBreak;
    int fails;  // the countdown leaves too little of the safety time for the 4-second wait
  };
  // Without the countdown the 4-second wait ends before the safety hide at 4.2 s, so the failure
  // is reported. With it the wait could end only at 2.5 + 4 = 6.5 s; the hide comes first and
  // neither callback runs.
  for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.isAdsBreak ? "with the countdown" : "without the countdown");
    restartWorld();
    auto s = quickSdk();
    // No request is ever filled, so the rewarded unit stays without an ad.
    s.fillRate = 0.0;
    auto& m = ready(s);
    int shows = 0, fails = 0;
    screen().setIsAdsBreak(c.isAdsBreak);
    screen().Show(
        m.rewardedVideo(), [&] { ++shows; }, [&] { ++fails; });
    advance(4.5);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(fails, c.fails);
    if (c.fails == 1) {
      EXPECT_TRUE(log.contains("###Spinner: FAIL Action!"));
    }
    EXPECT_FALSE(panelUp()) << "the safety hide ends the request";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  }
}

TEST_F(AdsBreak, ASecondRequestWhileBusyOnlyRestartsTheTimerAndReplacesTheCallbacks) {
  auto& m = ready();
  int first = 0, second = 0;
  screen().setIsAdsBreak(false);
  screen().Show(
      m.interstitial(), [&] { ++first; }, nullptr);
  // Made before any frame has run, so the first request is still pending and its callback is
  // replaced unused.
  screen().Show(
      m.interstitial(), [&] { ++second; }, nullptr);
  // The hand-over takes two frames; the third would reveal a second call.
  frames(3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  screen().Hide();
}

}  // namespace
}  // namespace ads_test

namespace ads_test {
namespace {

TEST_F(AdsBreak, AnotherUnitsCloseDoesNotEndTheRequestOnScreen) {
  auto& m = ready();
  int shows = 0;
  screen().setIsAdsBreak(true);
  screen().Show(
      m.rewardedVideo(), [&] { ++shows; }, nullptr);
  // The argument is the unit whose ad closed; the request on screen belongs to the rewarded unit,
  // so this call must leave it alone.
  AdNetworks::AdsBreakScreen::HideIfExists(m.interstitial().get());
  EXPECT_TRUE(screen().isShowing());
  AdNetworks::AdsBreakScreen::HideIfExists(m.rewardedVideo().get());
  EXPECT_FALSE(screen().isShowing());
  // Twice the countdown's length, to prove that the hidden request does not show its ad later.
  advance(5.0);
  EXPECT_EQ(shows, 0);
}

TEST_F(AdsBreak, ARequestWhileTheScreenWaitsForAnEarlierAdsCloseGetsItsOwnTurn) {
  auto& m = ready();
  int first = 0, second = 0;
  screen().setIsAdsBreak(false);
  screen().Show(
      m.interstitial(), [&] { ++first; }, nullptr);
  frames(2);
  ASSERT_EQ(first, 1);
  ASSERT_TRUE(screen().isShowing()) << "up until the unit's ad closes";
  // Here the first callback has already run, unlike in the busy case, so this request goes through
  // its own two-frame hand-over and `first` must stay at 1.
  screen().Show(
      m.rewardedVideo(), [&] { ++second; }, nullptr);
  frames(2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);
  screen().Hide();
}

}  // namespace
}  // namespace ads_test
