#include <gtest/gtest.h>

#include "game/core/GameplayController.h"
#include "game/links/GameplayLinks.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::GameplayController;
using Velquiz::GameplayLinks;
using Velquiz::State;

// Plays whole games on the shipped scene, answers fed in as the answer buttons feed them,
// and checks the money flow and the statistics against figures worked out by hand.
class WholeGamesTest : public testing_support::HeadlessWorldTest {
 protected:
  WholeGamesTest() {
    EXPECT_TRUE(world().LoadScene("scenes/Game"));
    frames(1);
    game = GameplayController::instance();
  }
  void answer(bool correct) {
    GameplayLinks::answerItemClicked().invoke(correct);
    advance(GameplayController::DELAY_ANSWERED_CORRECT + 0.05);
  }
  void expectStats(int credits, int games, int wins, int answers, int correct) {
    auto& stats = game->playerStats();
    EXPECT_EQ(stats.earnedCredits(), credits);
    EXPECT_EQ(stats.gamesTotal(), games);
    EXPECT_EQ(stats.gamesWin(), wins);
    EXPECT_EQ(stats.answersTotal(), answers);
    EXPECT_EQ(stats.answersCorrect(), correct);
  }
  GameplayController* game = nullptr;
};

TEST_F(WholeGamesTest, WinLossAndTakeMoneyBankWhatTheLadderSays) {
  // 1. All fifteen rungs: the top prize.
  game->StartNewGame();
  for (int i = 0; i < 15; ++i) answer(true);
  EXPECT_EQ(game->state(), State::GAME_WIN);
  expectStats(1'000'000, 1, 1, 15, 15);

  // 2. Five right, then wrong on rung 6 with no continue: the rung-5 safe sum on leaving.
  game->StartNewGame();
  EXPECT_EQ(game->playerStats().earnedCredits(), 1'000'000);  // nothing banked twice after a win
  for (int i = 0; i < 5; ++i) answer(true);
  answer(false);
  EXPECT_EQ(game->state(), State::GAME_OVER);
  game->ChangeState(State::MENU);
  expectStats(1'001'000, 2, 1, 21, 20);

  // 3. Take the money at rung 8.
  game->StartNewGame();
  for (int i = 0; i < 8; ++i) answer(true);
  game->TakeMoney();
  expectStats(1'009'000, 3, 1, 29, 28);  // taking the money is not a completed ladder

  // A new game right after taking the money banks nothing more.
  game->StartNewGame();
  advance(4);
  expectStats(1'009'000, 4, 1, 29, 28);
}

TEST_F(WholeGamesTest, StatisticsSurviveARestart) {
  game->StartNewGame();
  for (int i = 0; i < 5; ++i) answer(true);
  answer(false);
  game->StartNewGame();  // banks the safe sum of the lost game
  advance(4);
  restartWorld();
  ASSERT_TRUE(world().LoadScene("scenes/Game"));
  frames(1);
  game = GameplayController::instance();
  expectStats(1000, 2, 0, 6, 5);
}

}  // namespace
