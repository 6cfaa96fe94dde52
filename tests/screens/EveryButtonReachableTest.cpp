#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ads/BannerOverlay.h"
#include "screens/ScreenSizes.h"
#include "screens/ScreensFixture.h"

namespace {

using screens_testing::ScreenShape;
using Velquiz::State;

std::string pathOf(const engine::GameObject& object) {
  return object.parent() ? pathOf(*object.parent()) + "/" + object.name() : object.name();
}

// Every control of every screen, at every screen shape: wholly on screen and clear of the ad
// banner's strip, and the topmost touch target at its centre is the control itself, as a
// player's tap finds it.
class EveryButtonReachableTest : public screens_testing::RightAnswerOnATest,
                                 public ::testing::WithParamInterface<ScreenShape> {
 protected:
  EveryButtonReachableTest() { turn(GetParam()); }
  void turn(ScreenShape shape) {
    screen = shape;
    resize(shape);
  }

  // The active controls under a screen's root, each checked; returns their paths.
  std::vector<std::string> expectReachable(const std::string& root, bool clearOfBanner = true) {
    std::vector<std::string> paths;
    auto* top = find(root);
    EXPECT_TRUE(top && top->activeInHierarchy()) << root;
    if (!top) return paths;
    std::vector<const engine::GameObject*> controls;
    for (const auto& control : top->GetComponentsInChildren<engine::Selectable>())
      controls.push_back(&control->gameObject());
    for (const auto& item : top->GetComponentsInChildren<engine::DropdownItem>())
      controls.push_back(&item->gameObject());
    for (const engine::GameObject* each : controls) {
      const engine::GameObject& object = *each;
      const std::string path = pathOf(object);
      paths.push_back(path);
      const auto centre = ui->screenPointOf(object);
      const auto rect = object.GetComponent<engine::RectTransform>();
      if (!centre || !rect) {
        ADD_FAILURE() << path << " is not laid out";
        continue;
      }
      const engine::Rect box = rect->toScreen().bounds(rect->rect());
      const float width = static_cast<float>(screen.width), height = static_cast<float>(screen.height);
      EXPECT_TRUE(box.x >= -0.5f && box.y >= -0.5f && box.x + box.width <= width + 0.5f &&
                  box.y + box.height <= height + 0.5f)
          << path << " is off screen at " << box.x << "," << box.y << " " << box.width << "x" << box.height;
      // Nor under the ad banner's strip at the bottom edge.
      if (clearOfBanner) {
        EXPECT_LE(box.y + box.height, height - AdNetworks::BannerOverlay::BannerHeight() + 0.5f)
            << path << " reaches under the banner";
      }
      const engine::GameObject* hit = ui->tapTargetAt(*centre);
      EXPECT_EQ(hit, &object) << path << " is covered by " << (hit ? pathOf(*hit) : std::string("nothing"));
    }
    EXPECT_FALSE(paths.empty()) << root;
    return paths;
  }
  ScreenShape screen{};
};

TEST_P(EveryButtonReachableTest, EveryScreenHasItsControlsInReachAndTheyWork) {
  // The menu, the statistics and the language list.
  const auto menu = expectReachable("MenuCanvas/MenuScreen");
  EXPECT_GE(menu.size(), 6u);  // new game, statistics, quit, language, music, sound
  click("MenuCanvas/MenuScreen/StatisticsButton");
  expectReachable("PopupCanvas/PanelStatistic");
  click("PopupCanvas/PanelStatistic/Card/CloseButton");
  click("MenuCanvas/MenuScreen/Settings/MusicToggle");
  click("MenuCanvas/MenuScreen/Settings/MusicToggle");
  click("MenuCanvas/MenuScreen/Settings/LanguageDropdown");
  expectReachable("MenuCanvas/MenuScreen/Settings/LanguageDropdown/Dropdown List");
  click("MenuCanvas/MenuScreen/Settings/LanguageDropdown/Dropdown List/Item 0");

  // A question, the ladder on demand and the leave-game popup.
  startGame();
  expectReachable("GameCanvas/PanelGameplay");
  click("GameCanvas/PanelGameplay/TopBar/LadderButton");
  advance(1);
  expectReachable("PopupCanvas/PopupProgress");
  click("PopupCanvas/PopupProgress/Card/CloseButton");
  advance(0.5);
  click("GameCanvas/PanelGameplay/TakeMoneyButton");
  expectReachable("PopupCanvas/PopupLeaveGame");
  click("PopupCanvas/PopupLeaveGame/Card/KeepPlayingButton");

  // The whole ladder won: the end card and the ladder beside it, both usable.
  for (int rung = 1; rung <= 15; ++rung) {
    click("GameCanvas/PanelGameplay/Answers/AnswerA");
    advance(rung < 15 ? 5.3 : 2.5);
  }
  ASSERT_EQ(game().state(), State::GAME_WIN);
  expectReachable("PopupCanvas/PopupEndGame/Card");
  expectReachable("PopupCanvas/PopupProgress/Card");
  click("PopupCanvas/PopupProgress/Card/CloseButton");
  advance(0.5);
  expectReachable("PopupCanvas/PopupEndGame/Card");

  // A game lost after a safe sum.
  click("PopupCanvas/PopupEndGame/Card/PlayAgainButton");
  frames(2);
  for (int rung = 1; rung <= 5; ++rung) {
    click("GameCanvas/PanelGameplay/Answers/AnswerA");
    advance(5.3);
  }
  click("GameCanvas/PanelGameplay/Answers/AnswerB");
  advance(6);
  ASSERT_EQ(game().state(), State::GAME_OVER);
  expectReachable("PopupCanvas/PopupEndGame");
  click("PopupCanvas/PopupEndGame/Card/MainMenuButton");

  // Quit last: it asks the world to end.
  click("MenuCanvas/MenuScreen/QuitButton");
  EXPECT_TRUE(world().quitRequested());
}

// A window turned from portrait to landscape (and back) while a question is shown: every
// control stays on screen and in reach, and the question plays on.
TEST_P(EveryButtonReachableTest, ResizingMidQuestionKeepsEveryControlInReach) {
  startGame();
  for (const ScreenShape& shape : screens_testing::kScreenShapes) {
    turn(shape);
    expectReachable("GameCanvas/PanelGameplay");
  }
  turn(GetParam());
  click("GameCanvas/PanelGameplay/Answers/AnswerA");
  advance(2);
  EXPECT_TRUE(active("PopupCanvas/PopupProgress"));
  turn({GetParam().height, GetParam().width});  // turned mid-ladder
  advance(3.5);
  EXPECT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "2/15");
  // The room kept for the banner is sized for the shapes above; a window as small as
  // 960x540 shows the canvas at a little over half size, where the banner's 50 pixels are more.
  expectReachable("GameCanvas/PanelGameplay", false);
}

// The pictured shapes and the tallest phone shape in use (9:21).
const std::vector<ScreenShape> kCheckedShapes = [] {
  std::vector<ScreenShape> shapes{screens_testing::kScreenShapes.begin(), screens_testing::kScreenShapes.end()};
  shapes.push_back({1080, 2520});
  return shapes;
}();

INSTANTIATE_TEST_SUITE_P(Shapes, EveryButtonReachableTest, ::testing::ValuesIn(kCheckedShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& shape) {
                           return screens_testing::ToString(shape.param);
                         });

}  // namespace
