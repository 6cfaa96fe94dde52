/*
 * Checks the popup that lets a player leave a running game, from the offer it shows to the state
 * the game ends up in. Each test starts in a fresh game on rung 1, opens the popup by the button
 * or the T key, and then confirms, declines or leaves for the menu. What has been won so far
 * decides both the wording and the way out: nothing won goes straight to the menu, while a prize
 * goes through the end-of-game popup.
 */
#include <gtest/gtest.h>

#include "screens/ScreensFixture.h"

namespace {

using Velquiz::GameplayController;
using Velquiz::State;

const std::string kPopup = "PopupCanvas/PopupLeaveGame";
const std::string kTakeMoney = "GameCanvas/PanelGameplay/TakeMoneyButton";

class LeaveGameTest : public screens_testing::ScreensTest {
 protected:
  LeaveGameTest() { startGame(); }
};

TEST_F(LeaveGameTest, WithNothingWonItAsksToLeaveWithNothing) {
  click(kTakeMoney);
  ASSERT_TRUE(active(kPopup));
  EXPECT_EQ(textOf(kPopup + "/Card/Text"), "Leave the game?\nYou will leave with nothing.");
  EXPECT_EQ(textOf(kPopup + "/Card/LeaveButton"), "Yes");
  // Leaving with nothing skips the end of the game.
  click(kPopup + "/Card/LeaveButton");
  EXPECT_EQ(game().state(), State::MENU);
  EXPECT_FALSE(active(kPopup));
  EXPECT_FALSE(active("PopupCanvas/PopupEndGame"));
}

TEST_F(LeaveGameTest, AfterTwoRungsItOffersThePrizeReached) {
  climb();
  climb();
  key("T");
  ASSERT_TRUE(active(kPopup));
  EXPECT_EQ(textOf(kPopup + "/Card/Text"), "Take the money?\nYou will leave with $200.");
  EXPECT_EQ(textOf(kPopup + "/Card/LeaveButton"), "Take");
  // Read before confirming, so the check below measures what this one action adds: 200 for two
  // rungs passed.
  const int credits = game().playerStats().earnedCredits();
  key("Return");
  EXPECT_EQ(game().state(), State::GAME_WIN);
  EXPECT_EQ(game().playerStats().earnedCredits(), credits + 200);
  EXPECT_FALSE(active(kPopup));
  EXPECT_TRUE(active("PopupCanvas/PopupEndGame"));
  EXPECT_EQ(textOf("PopupCanvas/PopupEndGame/Card/Header"), "Congratulations!\nYou won $200");
}

TEST_F(LeaveGameTest, KeepPlayingOrEscapeClosesItAndTheGameGoesOn) {
  // Both ways of declining run in the same game, so the second pass also shows that the popup can
  // be opened again.
  for (const char* how : {"button", "key"}) {
    SCOPED_TRACE(how);
    click(kTakeMoney);
    ASSERT_TRUE(active(kPopup));
    if (std::string(how) == "button") {
      click(kPopup + "/Card/KeepPlayingButton");
    } else {
      key("Escape");
    }
    EXPECT_FALSE(active(kPopup));
    EXPECT_EQ(game().state(), State::GAME);
  }
  // A right answer still counts after two declined offers, which shows that the round was left
  // intact.
  answer(true);
  EXPECT_EQ(game().earnedMoneyOnLevel(), 100);
}

TEST_F(LeaveGameTest, ItDoesNotOpenWhileAnAnswerIsBeingJudged) {
  // From the touch until the next question: the verdict, the pause and the ladder.
  clickAnswer(correctIndex());
  // Each pass tries first and waits afterwards, so the attempts fall at 0, 0.5 and 2.5 s after the
  // touch, and the loop ends at 5 s.
  for (double wait : {0.5, 2.0, 2.5}) {
    key("T");
    screens().OnClickLeaveGame();  // the button's target, as a touch reaches it
    EXPECT_FALSE(active(kPopup)) << wait;
    advance(wait);
  }
  advance(0.5);  // the ladder fades out
  ASSERT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "2/15");
  key("T");
  EXPECT_TRUE(active(kPopup));
}

TEST_F(LeaveGameTest, EnteringAGameOrTheMenuClosesIt) {
  click(kTakeMoney);
  ASSERT_TRUE(active(kPopup));
  // The popup must be gone as soon as this call returns; no frame is run in between.
  screens().OnClickMainMenu();
  EXPECT_FALSE(active(kPopup));
}

}  // namespace
