/*
 * Tests the simulated ads through their on-screen widgets, pressing buttons as a player would. The
 * fixture turns the automatic viewer off, and its helpers find parts of the newest ad by path
 * under the SimulatedAds layer. The tests run a frame after showing an ad before they read its
 * widgets, then compare them with the callbacks and click counters.
 */
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"

namespace ads_test {
namespace {

// A person at the window: no simulated viewer, the ad's own buttons decide.
class AdView : public AdsWorld {
 protected:
  AdNetworks::AdNetworksManager& readyManager() {
    auto s = quickSdk();
    s.viewerEnabled = false;
    // A single sponsor makes the name on the ad predictable for the text check.
    s.sponsors = {"Orbit Puzzle"};
    installSdk(s);
    auto& m = initializedManager();
    advance(3.0);
    return m;
  }
  engine::GameObject* part(const std::string& path) {
    engine::GameObject* layer = world().findByPath("SimulatedAds");
    if (!layer || layer->children().empty()) return nullptr;
    // The last child is the ad added most recently. The result is null when there is no layer, no
    // ad or no such part.
    return layer->children().back()->findChild(path);
  }
  std::string text(const std::string& path) {
    engine::GameObject* go = part(path);
    engine::TextGraphic* widget = go ? engine::FindText(*go) : nullptr;
    // A placeholder makes a missing widget fail the comparison with a readable message instead of
    // a crash.
    return widget ? widget->text() : std::string("<missing>");
  }
  void press(const std::string& path) {
    // ASSERT macros return from the enclosing function, which must therefore be void. They end
    // this helper before a null part is used, but not the calling test.
    engine::GameObject* go = part(path);
    ASSERT_NE(go, nullptr) << path;
    ASSERT_TRUE(go->activeInHierarchy()) << path;
    go->GetComponent<engine::Button>()->Press();
  }
};

TEST_F(AdView, TheInterstitialOffersItsCloseButtonOnlyAfterTheCountdown) {
  auto& m = readyManager();
  int closed = 0;
  m.ShowInterstitial([&] { ++closed; });
  frames(1);
  EXPECT_EQ(text("Window/Sponsor"), "Orbit Puzzle");
  EXPECT_EQ(text("Window/Countdown"), "Close in 2");
  EXPECT_FALSE(part("Window/Close")->activeSelf());
  // Just past the two seconds the countdown announced.
  advance(2.1);
  EXPECT_TRUE(part("Window/Close")->activeSelf());
  // Half a minute more shows that no timer closes the ad while the viewer is off.
  advance(30.0);
  EXPECT_TRUE(sdk().fullscreenShowing());  // nobody closed it
  press("Window/Close");
  frames(2);
  EXPECT_FALSE(sdk().fullscreenShowing());
  EXPECT_EQ(closed, 1);
}

TEST_F(AdView, ClosingARewardedVideoEarlyIsAChoiceThatCostsTheReward) {
  auto& m = readyManager();
  // A list records each call, so a second answer would fail the final comparison as surely as a
  // wrong one.
  std::vector<bool> answers;
  m.ShowRewardedVideo([&](bool r) { answers.push_back(r); }, "", false, "", nullptr);
  frames(1);
  EXPECT_EQ(text("Window/Kind"), "Rewarded video");
  EXPECT_TRUE(part("Window/Skip")->activeSelf());
  // Clicking the body counts as a click but leaves the video open, since Skip is still there to
  // press.
  press("Window/Body");
  EXPECT_EQ(m.rewardedVideo()->counterClick, 1);
  press("Window/Skip");
  frames(2);
  EXPECT_EQ(answers, std::vector<bool>({false}));
}

TEST_F(AdView, TheBannerSitsAtItsEdgeAndCountsClicks) {
  auto& m = readyManager();
  m.ShowBanner("", "", false);
  frames(1);
  engine::GameObject* layer = world().findByPath("SimulatedAds");
  ASSERT_NE(layer, nullptr);
  ASSERT_FALSE(layer->children().empty());
  engine::GameObject& banner = *layer->children().back();
  EXPECT_EQ(banner.GetComponent<engine::RectTransform>()->anchorMin().y, 0.0f);  // the default unit sits at the bottom
  banner.GetComponent<engine::Button>()->Press();
  // One press must show in both the current counter and the total.
  EXPECT_EQ(m.banner()->counterClick, 1);
  EXPECT_EQ(m.banner()->counterClickTotal(), 1);
}

}  // namespace
}  // namespace ads_test
