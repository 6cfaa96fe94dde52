/*
 * Plays games to their end through the screens and checks the end popup, the submitted amount and
 * the state the game goes to. The fixture links a recorder and starts a game, so every test begins
 * on rung 1 and gets further by climbing. A loss there skips the popup, a loss on rung 3 shows $0,
 * and one on rung 7 shows the $1000 kept from rung 5.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "game/links/ScreenLinks.h"
#include "game/screens/PopupEndGame.h"
#include "screens/ScreensFixture.h"

namespace {

using Velquiz::GameplayController;
using Velquiz::State;

const std::string kPopup = "PopupCanvas/PopupEndGame";

// Keeps every submission in order, so comparing the whole list also proves that nothing was
// submitted twice.
struct AmountRecorder : Velquiz::IAmountSubmitter {
  std::vector<std::pair<int, bool>> amounts;
  void SubmitAmount(int amount, bool isNewRecord) override { amounts.emplace_back(amount, isNewRecord); }
};

class EndGameTest : public screens_testing::ScreensTest {
 protected:
  EndGameTest() {
    recorderLink = Velquiz::ScreenLinks::amountSubmitter.install(recorder);
    startGame();
  }
  // Also called after the popup has closed, so the lookup has to reach inactive objects.
  engine::ParticleSystem& particles() { return *find(kPopup + "/Particles")->GetComponent<engine::ParticleSystem>(); }
  // A wrong answer and the sound that follows it; no continue is offered without a video.
  void lose() {
    answer(false);
    advance(4);
  }
  // Declared before its link: members are destroyed in reverse order, so the recorder outlives the
  // installation made from it.
  AmountRecorder recorder;
  engine::Slot<Velquiz::IAmountSubmitter>::Installation recorderLink;
};

TEST_F(EndGameTest, LosingOnTheFirstRungGoesStraightToTheMenu) {
  lose();
  EXPECT_EQ(game().state(), State::MENU);
  EXPECT_FALSE(active(kPopup));
  EXPECT_FALSE(active("GameCanvas/PanelGameplay"));
  EXPECT_TRUE(recorder.amounts.empty());
}

TEST_F(EndGameTest, LosingOnRungSevenShowsTheSafeSumOfRungFive) {
  for (int i = 0; i < 6; ++i) climb();
  lose();
  ASSERT_EQ(game().state(), State::GAME_OVER);
  ASSERT_TRUE(active(kPopup));
  EXPECT_EQ(textOf(kPopup + "/Card/Header"), "Wrong answer!\nYou leave with $1000");
  EXPECT_EQ(recorder.amounts, (std::vector<std::pair<int, bool>>{{1000, true}}));
  // The burst lasts 0.333 seconds for each rung passed: six climbs give 1.998 seconds.
  EXPECT_FLOAT_EQ(particles().duration(), 6 * 0.333f);
  EXPECT_TRUE(particles().isPlaying());
  // A loss has its own look: no star.
  EXPECT_FALSE(active(kPopup + "/Card/WinDecor"));
  EXPECT_TRUE(active(kPopup + "/Card/LoseDecor"));
  advance(6 * 0.333 + 0.1);
  EXPECT_FALSE(particles().isEmitting());

  click(kPopup + "/Card/MainMenuButton");
  EXPECT_EQ(game().state(), State::MENU);
  EXPECT_FALSE(active(kPopup));
  EXPECT_FALSE(particles().isPlaying());
}

TEST_F(EndGameTest, WinningTheLadderShowsTheTopPrizeUnderTheLadder) {
  world().setFixedFrameDelta(1.0 / 20);  // a long climb; every delay is longer than a frame
  for (int i = 0; i < 14; ++i) climb();
  answer(true);
  ASSERT_EQ(game().state(), State::GAME_WIN);
  EXPECT_EQ(textOf(kPopup + "/Card/Header"), "Congratulations!\nYou won $1000000");
  // The factor is 14, not 15: it counts the rungs below the one the game ended on.
  EXPECT_FLOAT_EQ(particles().duration(), 14 * 0.333f);
  EXPECT_TRUE(active(kPopup + "/Card/WinDecor"));
  EXPECT_FALSE(active(kPopup + "/Card/LoseDecor"));
  EXPECT_EQ(recorder.amounts, (std::vector<std::pair<int, bool>>{{1000000, true}}));

  // The ladder stays open over the end of the game until closed, the top rung marked as
  // reached and every other one as passed.
  const std::string ladder = "PopupCanvas/PopupProgress";
  advance(4);
  ASSERT_TRUE(active(ladder));
  for (int n = 1; n <= 15; ++n) {
    const std::string rung = ladder + "/Card/Rungs/Rung" + std::to_string(n);
    EXPECT_EQ(active(rung + "/Current"), n == 15) << n;
    EXPECT_EQ(active(rung + "/Passed"), n < 15) << n;
  }
  EXPECT_TRUE(active(ladder + "/Card/CloseButton"));
  // One Escape may close the ladder alone; the end popup has to stay up behind it.
  key("Escape");
  advance(0.5);
  EXPECT_FALSE(active(ladder));
  EXPECT_TRUE(active(kPopup));
}

TEST_F(EndGameTest, LosingBeforeASafeSumShowsNothingWonAndNoParticles) {
  // Two climbs lead to rung 3. The popup opens, unlike on rung 1, but a sum of zero is not
  // submitted.
  climb();
  climb();
  lose();
  ASSERT_EQ(game().state(), State::GAME_OVER);
  EXPECT_EQ(textOf(kPopup + "/Card/Header"), "Wrong answer!\nYou leave with $0");
  EXPECT_FALSE(particles().isPlaying());
  EXPECT_TRUE(recorder.amounts.empty());
}

TEST_F(EndGameTest, PlayAgainStartsAFreshGame) {
  climb();
  lose();
  ASSERT_TRUE(active(kPopup));
  // Read after the loss, so the lost game is already counted and the new one adds exactly one.
  const int games = game().playerStats().gamesTotal();
  key("Return");
  EXPECT_EQ(game().state(), State::GAME);
  EXPECT_FALSE(active(kPopup));
  EXPECT_EQ(game().playerStats().gamesTotal(), games + 1);
  EXPECT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "1/15");
}

TEST_F(EndGameTest, ContinueOnlyWritesItsLogLine) {
  // The handler is called directly while the first question is up, so an unchanged state shows
  // that it does nothing to the game.
  find(kPopup)->GetComponent<Velquiz::PopupEndGame>()->OnClickContinue();
  EXPECT_TRUE(log.contains(engine::LogLevel::Log, "OnClickContinue"));
  EXPECT_EQ(game().state(), State::GAME);
}

}  // namespace
