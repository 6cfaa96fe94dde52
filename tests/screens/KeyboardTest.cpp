#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/dialogs/MobileNativePopupsController.h"
#include "game/foundation/Coroutines.h"
#include "game/screens/KeyboardControls.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/nativepopups/NativeDialog.h"
#include "screens/ScreensFixture.h"
#include "support/FakeRewardedVideos.h"

namespace {

using engine::KeyCode;
using Velquiz::State;

class KeyboardTest : public screens_testing::ScreensTest {
 protected:
  // A layer drawn above the screens that takes touches, as a native dialog's.
  engine::GameObject& coverWithDialog() {
    auto layer = world().CreateGameObject("DialogLayer");
    // The high sorting order puts the layer over the screens; the raycaster and the image below
    // give touches something to hit.
    layer->AddComponent<engine::Canvas>()->setSortingOrder(32000);
    layer->AddComponent<engine::GraphicRaycaster>();
    auto dialog = world().CreateGameObject("Dialog", layer.get());
    dialog->AddComponent<engine::RectTransform>();
    dialog->AddComponent<engine::Image>();
    return *dialog;
  }

  // The ad banner along the bottom edge, on the ads layer above every screen.
  void showBanner() {
    auto owned = std::make_unique<platform::ads::SimulatedAdSdk>(platform::ads::AdSdkSettings{});
    auto& sdk = *owned;
    platform::ads::AdMediationSdk::install(std::move(owned));
    sdk.CreateBanner("keys", platform::ads::BannerPosition::BottomCenter);
    sdk.ShowBanner("keys");
    frames(1);
    ASSERT_TRUE(active("SimulatedAds/SimulatedBanner(Clone)"));
  }
  // Takes the money on rung 2: the end card of a won game, with its celebration.
  void winGame() {
    startGame();
    climb();
    key("T");
    key("Return");
    ASSERT_EQ(game().state(), State::GAME_WIN);
    ASSERT_TRUE(active("PopupCanvas/PopupEndGame"));
  }
  // The rate-us question, as the rate-us flow puts it up (shown at once when no other popup is).
  static void askForRating() {
    Velquiz::MobileNativePopupsController::instance()->ShowDialog("", "Do you like the game?", "No", "Yes", {}, {},
                                                                  [] {});
  }
  // The question comes up in the same frame as the next key press, right after the key went to
  // the screens (as when that key's own handling brings it up).
  void askForRatingWithTheNextKey() {
    askWithKey_ = engine::connect(engine::Input::onKeyDown(), [this](KeyCode) {
      askWithKey_.reset();
      askForRating();
    });
  }
  std::size_t openDialogs() {
    std::size_t count = 0;
    for (const auto& dialog : world().FindObjectsOfType<platform::nativepopups::NativeDialog>())
      if (dialog && !dialog->closed()) ++count;
    return count;
  }

 private:
  engine::ScopedConnection askWithKey_;
};

TEST_F(KeyboardTest, AfterAWinTheRateUsQuestionTakesTheKeysOnlyOnceItIsOnScreen) {
  winGame();
  // The question comes up in the frame of an Escape aimed at the end card: the end card takes it.
  askForRatingWithTheNextKey();
  key("Escape");
  EXPECT_EQ(openDialogs(), 1u);
  EXPECT_EQ(game().state(), State::MENU);
  // Now on screen, the question is the topmost popup: the next Escape is its own.
  key("Escape");
  EXPECT_EQ(openDialogs(), 0u);
  EXPECT_EQ(game().state(), State::MENU);
}

TEST_F(KeyboardTest, TheRateUsQuestionOverTheEndCardTakesTheKeysBeforeTheCard) {
  winGame();
  Velquiz::Coroutines::ActionDelayed(askForRating, 1.5f);  // as the rate-us flow asks after a win
  advance(2);
  ASSERT_EQ(openDialogs(), 1u);
  key("Escape");
  EXPECT_EQ(openDialogs(), 0u);
  EXPECT_EQ(game().state(), State::GAME_WIN);
  EXPECT_TRUE(active("PopupCanvas/PopupEndGame"));
  key("Escape");
  EXPECT_EQ(game().state(), State::MENU);
}

TEST_F(KeyboardTest, APopupOpenedByAKeyTakesNoOtherKeyOfTheSameFrame) {
  startGame();
  climb();
  // T opens the question whether to take the money; the Enter of the same frame does not answer it.
  ui->input().key(KeyCode::T);
  ui->input().key(KeyCode::Return);
  frames(1);
  EXPECT_TRUE(active("PopupCanvas/PopupLeaveGame"));
  EXPECT_EQ(game().state(), State::GAME);
  key("Return");
  EXPECT_EQ(game().state(), State::GAME_WIN);
}

TEST_F(KeyboardTest, EveryKeyWorksWhileTheBannerShows) {
  testing_support::FakeRewardedVideos videos;
  showBanner();
  key("Return");
  ASSERT_EQ(game().state(), State::GAME);
  frames(2);
  key("Escape");
  EXPECT_TRUE(active("PopupCanvas/PopupLeaveGame"));
  key("Escape");
  EXPECT_FALSE(active("PopupCanvas/PopupLeaveGame"));
  key("L");
  EXPECT_TRUE(active("PopupCanvas/PopupProgress"));
  key("Escape");
  advance(0.5);
  EXPECT_FALSE(active("PopupCanvas/PopupProgress"));
  key("F2");  // the audience poll, paid for by a video
  EXPECT_EQ(videos.shown.size(), 1u);
  videos.finish(true);
  key("B");
  EXPECT_TRUE(answers()[1]->isClicked());
}

TEST_F(KeyboardTest, KeysLeftToADialogAboveTheScreens) {
  engine::GameObject& dialog = coverWithDialog();
  frames(1);  // on screen
  key("Return");
  EXPECT_EQ(game().state(), State::MENU);
  dialog.SetActive(false);  // an empty layer takes nothing
  key("Return");
  EXPECT_EQ(game().state(), State::GAME);
}

TEST_F(KeyboardTest, EscapeClosesOnlyTheTopmostPopup) {
  startGame();
  climb();
  key("T");
  ASSERT_TRUE(active("PopupCanvas/PopupLeaveGame"));
  key("L");  // the ladder is not reachable under the open popup
  EXPECT_FALSE(active("PopupCanvas/PopupProgress"));
  key("Escape");
  EXPECT_FALSE(active("PopupCanvas/PopupLeaveGame"));
  EXPECT_EQ(game().state(), State::GAME);
  key("L");
  EXPECT_TRUE(active("PopupCanvas/PopupProgress"));
  key("1");  // answers are under the ladder
  for (auto* item : answers()) EXPECT_FALSE(item->isClicked());
  key("Escape");
  // The ladder takes a moment to close, unlike the leave-game popup, which is checked right after
  // its Escape.
  advance(0.5);
  EXPECT_FALSE(active("PopupCanvas/PopupProgress"));
  key("Escape");  // nothing open: the question asks whether to leave, and the game goes on
  EXPECT_TRUE(active("PopupCanvas/PopupLeaveGame"));
  EXPECT_EQ(game().state(), State::GAME);
}

TEST_F(KeyboardTest, EscapeInAGameAsksWhetherToLeaveExceptWhileAnAnswerIsJudged) {
  startGame();
  key("Escape");
  EXPECT_TRUE(active("PopupCanvas/PopupLeaveGame"));
  key("Escape");
  EXPECT_FALSE(active("PopupCanvas/PopupLeaveGame"));
  key("1");
  // The answer just chosen is still waiting to be judged, so Escape must not open the popup.
  key("Escape");
  EXPECT_FALSE(active("PopupCanvas/PopupLeaveGame"));
  EXPECT_EQ(game().state(), State::GAME);
}

TEST_F(KeyboardTest, KeysThatMeanNothingNowAreNotTaken) {
  // The handler is called directly because its return value, whether the key was taken, is what is
  // tested.
  auto* keys = find("UiController")->GetComponent<Velquiz::KeyboardControls>().get();
  ASSERT_NE(keys, nullptr);
  struct Case {
    KeyCode key;
    bool taken;
  };
  // In the menu only Enter means something.
  for (const Case& c : {Case{KeyCode::Alpha1, false}, Case{KeyCode::T, false}, Case{KeyCode::L, false},
                        Case{KeyCode::Escape, false}, Case{KeyCode::Space, false}})
    EXPECT_EQ(keys->HandleKey(c.key), c.taken) << engine::ToString(c.key);
  // The order of these cases matters: E and 5 lie beyond the four answers, D is then taken as the
  // answer, and A is refused because one has already been chosen.
  startGame();
  for (const Case& c : {Case{KeyCode::E, false}, Case{KeyCode::Alpha5, false}, Case{KeyCode::Return, false},
                        Case{KeyCode::D, true}, Case{KeyCode::A, false}})
    EXPECT_EQ(keys->HandleKey(c.key), c.taken) << engine::ToString(c.key);
}

}  // namespace
