/*
 * Follows ads from the show request to the close, for interstitials, rewarded videos and banners.
 * Most tests take a manager whose ads are loaded, ask for a show, let simulated time pass the
 * countdown and the viewer's delay, and then check the callbacks, unit status, log and SDK trace.
 * Others cover refusals by interval or permission, display failures, and the pause and focus
 * signals that the app's components receive. Callback counts matter throughout, because some
 * refusals deliver no answer at all while a failed display delivers exactly one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AdsWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/window/AppSignals.h"
#include "platform/nativepopups/NativePopups.h"
#include "support/RecordingPopups.h"

namespace ads_test {
namespace {

using AdNetworks::AdUnit;
namespace np = platform::nativepopups;

// Fixture for tests that put ads on screen. It replaces the native popups with a recorder for the
// length of a test, so an alert ends up in a list that can be checked.
class Show : public AdsWorld {
 protected:
  Show() : alerts(testing_support::RecordingPopups::install().shown) {}
  // The popups are global, so the recorder is taken out again here and does not reach the next
  // test.
  ~Show() override { np::NativePopups::reset(); }

  AdNetworks::AdNetworksManager& readyManager(platform::ads::AdSdkSettings s = quickSdk(),
                                              nlohmann::json settings = unitSettings()) {
    installSdk(s);
    auto& m = initializedManager({}, std::move(settings));
    // Three seconds are enough for the first loads with the quick settings. The two checks below
    // make a failed load show up here and not as a puzzling refusal later in the test.
    advance(3.0);
    EXPECT_TRUE(m.IsInterstitialLoaded(""));
    EXPECT_TRUE(m.RewardedVideoLoaded(""));
    return m;
  }

  // The alerts the popups controller asks for.
  std::vector<np::AlertRequest>& alerts;
};

TEST_F(Show, AnInterstitialClosesOnTheSdkThreadAndItsCallbackRunsOnTheMainThread) {
  auto& m = readyManager();
  const auto mainThread = std::this_thread::get_id();
  std::thread::id hiddenOn;
  // Subscribed straight to the SDK event, so it runs on whichever thread raises it. That gives the
  // thread to compare with the one the manager's callback runs on.
  sdk().OnInterstitialHiddenEvent.subscribe([&](std::string) { hiddenOn = std::this_thread::get_id(); });
  int closed = 0;
  std::thread::id closedOn;
  int paused = 0;
  m.onPauseForAds.subscribe([&] { ++paused; });
  m.ShowInterstitial([&] {
    ++closed;
    closedOn = std::this_thread::get_id();
  });
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::showing);
  EXPECT_TRUE(sdk().fullscreenShowing());
  EXPECT_EQ(paused, 1);
  EXPECT_TRUE(m.IsShowingInterstitial());
  // The close falls at about 2.5 s, which leaves half a second for the callback to be handed to
  // the main thread.
  advance(3.0);  // the 2-second countdown and the viewer's half second
  EXPECT_FALSE(sdk().fullscreenShowing());
  EXPECT_EQ(closed, 1);
  EXPECT_NE(hiddenOn, mainThread);
  EXPECT_EQ(closedOn, mainThread);
  EXPECT_EQ(log.countContaining("### [ADS]: interstitial : @@@ HIDDEN ADS AT "), 1u);
  EXPECT_EQ(m.interstitial()->counterShow, 1);
  EXPECT_EQ(m.interstitial()->counterShowTotal(), 1);
  // After the close the unit loads its next ad by itself. The second look at the count shows that
  // this reload does not run the old close callback again.
  advance(2.0);
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
  EXPECT_EQ(closed, 1);
}

TEST_F(Show, TheIntervalRuleRefusesWithoutAnyCallback) {
  // The last two arguments are the interval delays: 30 s before the first interstitial and 60 s
  // between later ones.
  auto& m = readyManager(quickSdk(), unitSettings(kBannerId, kInterId, kRewardedId, 30.0f, 60.0f));
  bool closed = false;
  m.ShowInterstitial([&] { closed = true; });
  EXPECT_TRUE(log.contains("### [ADS]: interstitial : Showing NOT ALLOWED BY INTERVALS"));
  EXPECT_TRUE(log.contains("### [ADS]: delay0 30"));
  EXPECT_FALSE(log.contains("### [ADS]: ###### SET ADS SHOWED"));
  // A show refused by the interval leaves the ad loaded, so the same ad can be shown once the
  // delay has passed.
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
  advance(30.0);
  m.ShowInterstitial([&] { closed = true; });
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::showing);
  advance(3.0);
  EXPECT_TRUE(closed);
  // Now the normal delay counts from the close.
  advance(10.0);
  // The ad closed about 2.5 s after its show, so roughly 10.5 s have passed since then, well short
  // of the 60 s delay. The log is cleared because the first refusal wrote the same line.
  log.clear();
  m.ShowInterstitial();
  EXPECT_TRUE(log.contains("### [ADS]: interstitial : Showing NOT ALLOWED BY INTERVALS"));
}

TEST_F(Show, ARewardedVideoWatchedToTheEndRewardsBeforeItIsHidden) {
  auto& m = readyManager();
  std::vector<std::string> order;
  // Both handlers write to one list, so the check below covers their order and not just that each
  // event came.
  sdk().OnRewardedAdReceivedRewardEvent.subscribe(
      [&](std::string, platform::ads::AdReward) { order.push_back("reward"); });
  sdk().OnRewardedAdHiddenEvent.subscribe([&](std::string) { order.push_back("hidden"); });
  std::vector<bool> answers;
  m.ShowRewardedVideo([&](bool rewarded) { answers.push_back(rewarded); }, "", false, "", nullptr);
  EXPECT_TRUE(sdk().fullscreenShowing());
  advance(4.0);
  EXPECT_EQ(order, std::vector<std::string>({"reward", "hidden"}));
  // The callback waits for the close and runs once, with true because the reward arrived first.
  EXPECT_EQ(answers, std::vector<bool>({true}));
  EXPECT_EQ(m.rewardedVideo()->counterReward, 1);
  EXPECT_TRUE(log.contains("### [ADS]: rewarded : Rewarded rew-1  rew-1 True"));
}

// A viewer who closes in the very frame the countdown ends has watched it all.
TEST_F(Show, ARewardedVideoClosedInTheFrameItsCountdownEndsStillRewards) {
  auto s = quickSdk();
  // No viewer delay: the close comes as soon as the 3-second countdown allows it, in the same
  // frame that grants the reward.
  s.rewardedViewer.closeAfter = 0.0f;
  auto& m = readyManager(s);
  std::vector<bool> answers;
  m.ShowRewardedVideo([&](bool rewarded) { answers.push_back(rewarded); }, "", false, "", nullptr);
  ASSERT_TRUE(sdk().fullscreenShowing());
  advance(3.5);
  EXPECT_FALSE(sdk().fullscreenShowing());
  EXPECT_EQ(answers, std::vector<bool>({true}));
  ASSERT_EQ(traced("reward").size(), 1u);
  const auto hidden = traced("hidden", "rewarded_video");
  ASSERT_EQ(hidden.size(), 1u);
  // The trace entry for the close must itself carry the reward. The default of false makes a
  // missing field fail the check.
  EXPECT_EQ(hidden[0].value("rewarded", false), true);
}

// Records the app's focus and pause signals, in order.
class AppSignalRecorder final : public engine::Component {
 public:
  // Not owned. It has to be set before the first signal arrives, since the handlers write through
  // it without a check, and the list must outlive the component's last signal.
  std::vector<std::string>* out = nullptr;

 protected:
  void OnApplicationFocus(bool hasFocus) override { out->push_back(hasFocus ? "focus" : "unfocus"); }
  void OnApplicationPause(bool paused) override { out->push_back(paused ? "pause" : "resume"); }
};

// A phone's full-screen ad takes the focus and pauses the app, and gives both back before the
// close is reported: the session stats count on that to tell an ad from a trip away.
TEST_F(Show, AFullScreenAdPausesTheAppAndGivesItBackBeforeItsClose) {
  for (const bool interstitial : {true, false}) {
    SCOPED_TRACE(interstitial ? "interstitial" : "rewarded");
    // Each kind gets a new world, so the recorder and event handlers of the first pass do not
    // write into the second.
    restartWorld();
    auto& m = readyManager();
    std::vector<std::string> signals;
    world().CreateGameObject("Recorder")->AddComponent<AppSignalRecorder>()->out = &signals;
    sdk().OnInterstitialDisplayedEvent.subscribe([&](std::string) { signals.push_back("displayed"); });
    sdk().OnRewardedAdDisplayedEvent.subscribe([&](std::string) { signals.push_back("displayed"); });
    sdk().OnInterstitialHiddenEvent.subscribe([&](std::string) { signals.push_back("hidden"); });
    sdk().OnRewardedAdHiddenEvent.subscribe([&](std::string) { signals.push_back("hidden"); });
    if (interstitial) {
      m.ShowInterstitial();
    } else {
      m.ShowRewardedVideo([](bool) {}, "", false, "", nullptr);
    }
    frames(2);
    // The SDK's own "displayed" event goes into the same list as the app signals. This fixes its
    // place after the pause, just as "hidden" must come after the focus below.
    EXPECT_EQ(signals, std::vector<std::string>({"unfocus", "pause", "displayed"}));
    advance(5.0);
    EXPECT_EQ(signals, std::vector<std::string>({"unfocus", "pause", "displayed", "resume", "focus", "hidden"}));
    // A show that fails to display takes nothing away.
    signals.clear();
    // Set only after a successful show. The six seconds that follow give the unit time to load
    // again, so the next request gets as far as the display step and fails there.
    sdk().mutableSettings().showFailRate = 1.0;
    advance(6.0);
    if (interstitial) {
      m.ShowInterstitial();
    } else {
      m.ShowRewardedVideo([](bool) {}, "", false, "", nullptr);
    }
    advance(1.0);
    EXPECT_TRUE(signals.empty());
  }
}

// The window and a full-screen ad both take the app away, and their spans may overlap: a
// minimise while the ad is up, an ad while minimised. Whatever the order, the components see
// one pause, and the resume (then the focus, if the window has it) only once both gave it back.
enum class Away { AdUp, AdDown, Minimize, Restore, FocusLost, FocusGained };

// One overlap scenario: the steps are played in order on a new world, and the recorder must then
// hold exactly the expected signals.
struct OverlapCase {
  const char* name;
  std::vector<Away> steps;
  std::vector<std::string> expected;
};

TEST_F(Show, AWindowAndAnAdThatOverlapPauseTheAppOnceAndResumeItWhenBothGiveItBack) {
  using A = Away;
  // Shared by all the cases, since the order of the steps must not show in the signals. For AdUp,
  // Minimize, AdDown, Restore: the ad brings "unfocus" and "pause", the minimise adds nothing, the
  // ad's close adds nothing because the window is still minimised, and the restore brings "resume"
  // and "focus".
  const std::vector<std::string> awayAndBack{"unfocus", "pause", "resume", "focus"};
  const std::vector<OverlapCase> cases{
      {"an ad alone", {A::AdUp, A::AdDown}, awayAndBack},
      {"minimised during the ad, restored after it", {A::AdUp, A::Minimize, A::AdDown, A::Restore}, awayAndBack},
      {"minimised and restored during the ad", {A::AdUp, A::Minimize, A::Restore, A::AdDown}, awayAndBack},
      {"an ad while minimised, closed after the restore", {A::Minimize, A::AdUp, A::Restore, A::AdDown}, awayAndBack},
      {"an ad while minimised, closed before the restore", {A::Minimize, A::AdUp, A::AdDown, A::Restore}, awayAndBack},
      {"back from both with the focus elsewhere",
       {A::AdUp, A::Minimize, A::FocusLost, A::Restore, A::AdDown, A::FocusGained},
       awayAndBack},
      {"the window's focus lost and back during the ad",
       {A::AdUp, A::FocusLost, A::FocusGained, A::AdDown},
       awayAndBack},
  };
  auto s = quickSdk();
  s.viewerEnabled = false;  // the ad stays up until the test closes it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restartWorld();
    auto& m = readyManager(s);
    std::vector<std::string> signals;
    world().CreateGameObject("Recorder")->AddComponent<AppSignalRecorder>()->out = &signals;
    // Stands for the window side. The steps call it directly, while the ad side goes through the
    // manager and the SDK; both act on the same world.
    engine::AppSignals window(world());
    for (const Away step : c.steps) {
      switch (step) {
        case A::AdUp:
          m.ShowInterstitial();
          frames(2);
          // A fatal check, because the later steps mean nothing if the ad did not come up.
          ASSERT_TRUE(sdk().fullscreenShowing());
          break;
        case A::AdDown:
          advance(3.0);  // past the countdown, so the ad may be closed
          sdk().CloseFullscreen();
          frames(2);
          ASSERT_FALSE(sdk().fullscreenShowing());
          break;
        case A::Minimize: window.minimized(); break;
        case A::Restore: window.restored(); break;
        // Losing the window's focus during an ad adds no second "unfocus". If it has not come back
        // when the ad closes, "focus" is held until FocusGained, after the "resume".
        case A::FocusLost: window.focusChanged(false); break;
        case A::FocusGained: window.focusChanged(true); break;
      }
    }
    EXPECT_EQ(signals, c.expected);
    // The window's own view must also end at rest, or a later pause could start from the wrong
    // state.
    EXPECT_FALSE(window.paused());
    EXPECT_TRUE(window.hasFocus());
  }
}

TEST_F(Show, ARewardedVideoClosedEarlyAnswersFalseOnce) {
  auto s = quickSdk();
  s.rewardedViewer.action = platform::ads::ViewerSettings::Action::CloseEarly;
  // One second into a three-second video, so the close comes before any reward is due.
  s.rewardedViewer.closeAfter = 1.0f;
  auto& m = readyManager(s);
  std::vector<bool> answers;
  std::vector<bool> watched;
  m.rewardedVideo()->OnRewardVideoWatched.subscribe([&](bool r) { watched.push_back(r); });
  m.ShowRewardedVideo([&](bool rewarded) { answers.push_back(rewarded); }, "", false, "", nullptr);
  advance(1.5);
  EXPECT_FALSE(sdk().fullscreenShowing());
  // The callback answers once, unlike the unit's event below.
  EXPECT_EQ(answers, std::vector<bool>({false}));
  // The event is raised by the hidden handler and again by the close handling.
  EXPECT_EQ(watched, std::vector<bool>({false, false}));
  EXPECT_TRUE(traced("reward").empty());
}

TEST_F(Show, ARewardedRequestWhileNotLoadedOnlyShowsTheMessage) {
  auto s = quickSdk();
  // No load can succeed, so the rewarded unit is initialized but has nothing to show.
  s.fillRate = 0.0;
  installSdk(s);
  auto& m = initializedManager();
  advance(2.0);
  bool called = false;
  m.ShowRewardedVideo([&](bool) { called = true; }, "", false, "", nullptr);
  advance(1.0);
  // The request ends at the alert. A caller that waits for an answer gets neither true nor false.
  EXPECT_FALSE(called);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "");
  EXPECT_EQ(alerts[0].message, "Ads are not ready. Please wait and try again.");
  ASSERT_EQ(alerts[0].buttons.size(), 1u);
  EXPECT_EQ(alerts[0].buttons[0].text, "Ok");
}

TEST_F(Show, ADisplayFailureCallsTheErrorCallbackOrAnswersFalse) {
  auto s = quickSdk();
  s.showFailRate = 1.0;
  auto& m = readyManager(s);
  int errors = 0;
  std::vector<bool> answers;
  // With an error callback given, a failed display runs that one alone and leaves the reward
  // callback silent.
  m.ShowRewardedVideo([&](bool r) { answers.push_back(r); }, "", false, "", [&] { ++errors; });
  frames(2);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(log.contains("### [ADS]: rewarded : OnRewardedAdFailedToDisplayEvent code: -23"));
  EXPECT_TRUE(log.contains("####### HIDE ON FAILED"));
  EXPECT_EQ(m.rewardedVideo()->loadStatus(), AdUnit::LoadStatus::failed);
  // The failed unit has to load again before it can be asked a second time. The show fail rate
  // does not affect loading.
  advance(6.0);
  ASSERT_EQ(m.rewardedVideo()->loadStatus(), AdUnit::LoadStatus::loaded);

  // The same failure without an error callback now falls back to the reward callback, with false.
  m.ShowRewardedVideo([&](bool r) { answers.push_back(r); }, "", false, "", nullptr);
  frames(2);
  EXPECT_TRUE(log.contains("### [ADS]: rewarded : NO ErrorCallback - Invoke&Clear"));
  EXPECT_EQ(answers, std::vector<bool>({false}));
}

TEST_F(Show, ARewardedShowWhileAdsAreNotAllowedNeverCallsBack) {
  auto& m = readyManager();
  // Added after the ads have loaded, so the refusal comes from the show itself and not from a
  // missing ad.
  m.AddAdsAllowChecker([] { return false; });
  bool called = false;
  m.ShowRewardedVideo([&](bool) { called = true; }, "", false, "", nullptr);
  advance(5.0);
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.contains("### [ADS]: rewarded : MaxRewarded NotAllowed"));
}

TEST_F(Show, BannerRequestsBeforeInitEachWaitThenTheBannerRefreshesOnItsTimer) {
  auto s = quickSdk();
  s.initDelay = 2.0f;
  installSdk(s);
  auto& m = loadManager();
  m.ShowBanner("", "menu", false);
  m.ShowBanner("", "menu", true);
  // Requests made before init are not merged: each waits on its own, and each logs its own show
  // once init is done.
  EXPECT_EQ(logged("### [ADS]: Waiting for init"), 2u);
  advance(6.0);
  EXPECT_EQ(logged("### [ADS]: Show Banner after waitInit "), 2u);
  EXPECT_TRUE(sdk().bannerShown(kBannerId));
  EXPECT_EQ(m.banner()->loadStatus(), AdUnit::LoadStatus::showing);
  EXPECT_TRUE(m.IsBannerShowing());
  // Loads made so far are subtracted, so the count below covers just the 30 s that follow: one
  // reload every 10 s makes 3.
  const auto loadsBefore = traced("loaded", "banner").size();
  advance(30.0);
  // A shown banner reloads every 10 seconds; each load puts it back to loaded.
  EXPECT_EQ(traced("loaded", "banner").size(), loadsBefore + 3);
  EXPECT_EQ(m.banner()->loadStatus(), AdUnit::LoadStatus::loaded);
  m.HideBanner();
  EXPECT_FALSE(sdk().bannerShown(kBannerId));
}

TEST_F(Show, HidingABannerWhoseForcedShowWaitsDismissesIt) {
  auto s = quickSdk();
  // Equal bounds give a fixed 3 s load, which keeps the banner unloaded while the show, the repeat
  // and the hide are all requested.
  s.latencyMin = s.latencyMax = 3.0f;
  installSdk(s);
  auto& m = initializedManager();
  m.ShowBanner("", "", true);
  EXPECT_TRUE(log.contains("### [ADS]: banner : Forced showing!"));
  m.ShowBanner("", "", true);
  EXPECT_TRUE(log.contains("### [ADS]: banner : Show skip, cuz unit already waiting for showing!"));
  // Nothing is on screen yet, so this cancels the waiting show. The load goes on and finishes, and
  // the banner then stays loaded but hidden.
  m.HideBanner();
  advance(6.0);
  EXPECT_TRUE(log.contains("### [ADS]: banner : Show dismissed!"));
  EXPECT_FALSE(sdk().bannerShown(kBannerId));
  EXPECT_EQ(m.banner()->loadStatus(), AdUnit::LoadStatus::loaded);
}

TEST_F(Show, SdkEventsReachUnitsWhoseIdentifierTheyContain) {
  auto& m = initializedManager({}, unitSettings(kBannerId, "abc", kRewardedId));
  advance(3.0);
  const int before = m.interstitial()->counterClick;
  // The match is by containment, not equality: "abc123" contains "abc" and counts as a click,
  // while "ab" does not contain it and is ignored. One click is therefore expected from the two
  // events.
  sdk().OnInterstitialClickedEvent.invoke("abc123");
  sdk().OnInterstitialClickedEvent.invoke("ab");
  EXPECT_EQ(m.interstitial()->counterClick, before + 1);
}

TEST_F(Show, CountersResetKeepsTheShowOfAUnitOnScreen) {
  auto& m = readyManager();
  m.ShowInterstitial();
  auto unit = m.interstitial();
  ASSERT_EQ(unit->loadStatus(), AdUnit::LoadStatus::showing);
  // A reset would normally bring the counters to zero. The show still on screen is kept at 1, so
  // its close is not left without a counted show, while the clicks go to 0. The reset with false
  // keeps the running show as well.
  unit->CountersReset(true);
  EXPECT_EQ(unit->counterShowTotal(), 1);
  EXPECT_EQ(unit->counterClickTotal(), 0);
  unit->CountersReset(false);
  EXPECT_EQ(unit->counterShow, 1);
}

}  // namespace
}  // namespace ads_test

namespace ads_test {
namespace {

TEST_F(Show, AClosedRewardedVideoDelaysTheNextInterstitial) {
  // The last argument sets the 60 s delay between ads, which a rewarded close is expected to start
  // as well.
  auto& m = readyManager(quickSdk(), unitSettings(kBannerId, kInterId, kRewardedId, -1.0f, 60.0f));
  // The first question reads the clock; a close before any read would be forgotten.
  m.ShowInterstitial();
  EXPECT_TRUE(log.contains("### [ADS]: interstitial : Showing NOT ALLOWED BY INTERVALS"));
  advance(60.0);
  m.ShowRewardedVideo([](bool) {}, "", false, "", nullptr);
  advance(4.0);  // 3 seconds of video and the viewer's half second
  ASSERT_FALSE(sdk().fullscreenShowing());
  advance(6.0);
  log.clear();
  m.ShowInterstitial();
  // About 6.5 s after the rewarded close, the full 60 s delay applies to the interstitial.
  EXPECT_TRUE(log.contains("### [ADS]: delay1+ 60"));
  EXPECT_TRUE(log.contains("### [ADS]: interstitial : Showing NOT ALLOWED BY INTERVALS"));
  advance(48.0);  // 54.5 seconds after the close
  m.ShowInterstitial();
  // Still loaded means the request was refused again, 5.5 s too early.
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::loaded);
  advance(6.0);
  // Now 60.5 s after the close, just past the delay, so the same loaded ad is finally shown.
  m.ShowInterstitial();
  EXPECT_EQ(m.interstitial()->loadStatus(), AdUnit::LoadStatus::showing);
}

TEST_F(Show, HidingTheBannerLeavesAPermanentOverlayUp) {
  installSdk();
  // With the "always" flag the overlay is up without any banner, and hiding the banner must not
  // take it down.
  auto& m = initializedManager({{"isShowBannerOverlay", true}, {"isShowBannerOverlayAlways", true}});
  EXPECT_TRUE(m.showBannerOverlayNow());
  m.HideBanner();
  EXPECT_TRUE(m.showBannerOverlayNow());
}

TEST_F(Show, AFollowingOverlayGoesWithTheBanner) {
  installSdk();
  auto& m = initializedManager({{"isShowBannerOverlay", true}, {"isShowBannerOverlayAlways", false}});
  advance(3.0);
  // Without that flag, a loaded banner is not enough: the overlay appears with ShowBanner and goes
  // with HideBanner.
  EXPECT_FALSE(m.showBannerOverlayNow());
  m.ShowBanner("", "", false);
  EXPECT_TRUE(log.contains("### _caller.SetBannerOverlay(true);"));
  EXPECT_TRUE(m.showBannerOverlayNow());
  m.HideBanner();
  EXPECT_FALSE(m.showBannerOverlayNow());
}

}  // namespace
}  // namespace ads_test
