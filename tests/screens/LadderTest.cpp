/*
 * Checks the money ladder popup by playing a real game and reading the scene objects back by path.
 * The fixture's constructor starts the game, so each test begins at rung 1 and reaches the ladder
 * either by answering or through its button or key. The helpers turn a rung number into an object
 * path, so the tests depend on the scene's object names. Popup fades take time, so the checks that
 * it has closed come only after advancing the clock.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/screens/LevelItem.h"
#include "game/screens/PopupProgress.h"
#include "screens/ScreensFixture.h"

namespace {

using Velquiz::GameplayController;
using Velquiz::LevelItem;
using Velquiz::State;

const std::string kLadder = "PopupCanvas/PopupProgress";
// Built from kLadder, so it must stay defined after it: globals in one file are initialized in
// order of definition.
const std::string kRungs = kLadder + "/Card/Rungs/";

class LadderTest : public screens_testing::ScreensTest {
 protected:
  LadderTest() { startGame(); }
  std::string rung(int number) { return kRungs + "Rung" + std::to_string(number); }
  bool marked(int number) { return active(rung(number) + "/Current"); }
  engine::Color costColor(int number) {
    return find(rung(number) + "/Cost")->GetComponent<engine::TextGraphic>()->color();
  }
  // The rungs marked as the current one.
  std::vector<int> markedRungs() {
    // Scanning all 15 rungs lets a comparison with a one-element list prove both that the expected
    // rung is marked and that no other is.
    std::vector<int> out;
    for (int n = 1; n <= 15; ++n)
      if (marked(n)) out.push_back(n);
    return out;
  }
};

TEST_F(LadderTest, DuringThePauseAfterACorrectAnswerTheNextRungIsCurrent) {
  // Three climbs lead from rung 1 to rung 4, so the next right answer must mark rung 5.
  for (int i = 0; i < 3; ++i) climb();
  EXPECT_FALSE(active(kLadder));
  answer(true);  // rung 4
  frames(1);
  ASSERT_TRUE(active(kLadder));
  EXPECT_TRUE(game().isWaitNextLevel());
  EXPECT_EQ(markedRungs(), std::vector<int>{5});
  EXPECT_EQ(costColor(5), engine::Color::black());
  EXPECT_FALSE(active(kLadder + "/Card/CloseButton"));
  EXPECT_TRUE(active(kLadder + "/Card/NextQuestion"));

  // With the next question the ladder fades out.
  advance(GameplayController::DELAY_ANSWERED_CORRECT);
  EXPECT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "5/15");
  advance(0.5);
  EXPECT_FALSE(active(kLadder));
}

TEST_F(LadderTest, SafeSumRungsLookDifferentAndEveryRungShowsItsPrize) {
  click("GameCanvas/PanelGameplay/TopBar/LadderButton");
  frames(1);
  ASSERT_TRUE(active(kLadder));
  const auto& costs = game().LevelParameter().levelsCosts;
  // Stops the test here on a wrong size, since the loop below indexes up to costs[14].
  ASSERT_EQ(costs.size(), 15u);
  const engine::Color white = engine::Color::white();
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE(n);
    // Rungs 5, 10 and 15.
    const bool safe = n % 5 == 0;
    EXPECT_EQ(textOf(rung(n) + "/Index"), std::to_string(n));
    EXPECT_EQ(textOf(rung(n) + "/Cost"),
              std::string("$").append(std::to_string(costs[static_cast<std::size_t>(n - 1)])));
    const std::string sprite = find(rung(n))->GetComponent<engine::Image>()->sprite();
    EXPECT_EQ(sprite.ends_with("RungSafe"), safe) << sprite;
    EXPECT_EQ(active(rung(n) + "/SafeMark"), safe);
    if (n == 1) continue;  // current: black on the marker
    // Compares two booleans: rung 4 must be white, rung 5 must not be.
    EXPECT_EQ(costColor(n) == white, !safe);
  }
  EXPECT_EQ(markedRungs(), std::vector<int>{1});
  EXPECT_EQ(costColor(1), engine::Color::black());
}

TEST_F(LadderTest, TheLadderButtonOpensItAndBackOrEscapeClosesIt) {
  EXPECT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/LadderButton/Label"), "$");
  // The second round also shows that the ladder opens again after being closed.
  for (const char* how : {"button", "key"}) {
    SCOPED_TRACE(how);
    key("L");
    ASSERT_TRUE(active(kLadder));
    EXPECT_TRUE(active(kLadder + "/Card/CloseButton"));
    if (std::string(how) == "button") {
      click(kLadder + "/Card/CloseButton");
    } else {
      key("Escape");
    }
    advance(0.5);
    EXPECT_FALSE(active(kLadder));
  }
}

// The ladder opens over the answers a beat after the verdict, so that the confirmed right
// answer is seen first; rungs already answered are ticked.
TEST_F(LadderTest, TheConfirmedAnswerIsSeenBeforeTheLadderCoversItAndPassedRungsAreTicked) {
  climb();
  // Kept before the click, as the path of the chosen answer is built from it afterwards.
  const int right = correctIndex();
  clickAnswer(right);
  advance(GameplayController::DELAY_ANSWERED);
  frames(1);
  ASSERT_TRUE(active(kLadder));
  const std::string choosed = "GameCanvas/PanelGameplay/Answers/Answer" + Velquiz::UiController::GetLetter(right);
  EXPECT_TRUE(active(choosed + "/Choosed"));
  auto card = find(kLadder + "/Card")->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(card);
  // The popup is already active but its card is still almost transparent, which keeps the answer
  // visible.
  EXPECT_LT(card->alpha(), 0.05f);
  advance(1);
  EXPECT_FLOAT_EQ(card->alpha(), 1.0f);
  // Rung 1 was passed by climb() and rung 2 by the clicked answer, leaving 3 as current.
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(active(rung(n) + "/Passed"), n <= 2) << n;
  EXPECT_EQ(markedRungs(), std::vector<int>{3});
}

}  // namespace
