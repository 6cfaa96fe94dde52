#include "game/core/PlayerStats.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Event.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

class PlayerStatsTest : public testing_support::HeadlessWorldTest {};

TEST_F(PlayerStatsTest, FreshInstallReadsZeroEverywhere) {
  const PlayerStats stats;
  EXPECT_EQ(stats.gamesTotal(), 0);
  EXPECT_EQ(stats.gamesWin(), 0);
  EXPECT_EQ(stats.answersTotal(), 0);
  EXPECT_EQ(stats.answersCorrect(), 0);
  EXPECT_EQ(stats.earnedCredits(), 0);
  EXPECT_EQ(stats.answersIncorrect(), 0);
  EXPECT_EQ(stats.answersCorrectPercentage(), 0.0f);
}

TEST_F(PlayerStatsTest, EachCounterWritesItsKeyThenRaisesItsEvent) {
  enum Raised { Answers, Games, Credits };
  struct Row {
    const char* key;
    void (PlayerStats::*set)(int);
    int (PlayerStats::*get)() const;
    Raised raised;
  };
  const Row rows[] = {
      {"gamesTotal", &PlayerStats::setGamesTotal, &PlayerStats::gamesTotal, Games},
      {"gamesWin", &PlayerStats::setGamesWin, &PlayerStats::gamesWin, Games},
      {"answersTotal", &PlayerStats::setAnswersTotal, &PlayerStats::answersTotal, Answers},
      {"answersCorrect", &PlayerStats::setAnswersCorrect, &PlayerStats::answersCorrect, Answers},
      {"earnedCredits", &PlayerStats::setEarnedCredits, &PlayerStats::earnedCredits, Credits},
  };
  PlayerStats stats;
  int value = 0;
  for (const auto& row : rows) {
    value += 1000;
    int counts[3] = {0, 0, 0};
    int seenInEvent = -1;
    const auto subscribe = [&](engine::Event<>& event, Raised which) {
      return engine::connect(event, [&, which] {
        ++counts[which];
        seenInEvent = DataManager::instance().GetInt(row.key, -1);
      });
    };
    auto a = subscribe(stats.onAnswersCountChanged, Answers);
    auto g = subscribe(stats.onGamesCountChanged, Games);
    auto c = subscribe(stats.onEarnedCreditsChanged, Credits);

    (stats.*row.set)(value);
    EXPECT_EQ(DataManager::instance().GetInt(row.key, -1), value) << row.key;
    EXPECT_EQ((stats.*row.get)(), value) << row.key;
    for (int which = 0; which < 3; ++which) EXPECT_EQ(counts[which], which == row.raised ? 1 : 0) << row.key;
    // The value is in the store before anyone hears of it.
    EXPECT_EQ(seenInEvent, value) << row.key;
  }
}

TEST_F(PlayerStatsTest, DerivedAnswerFigures) {
  PlayerStats stats;
  stats.setAnswersTotal(3);
  stats.setAnswersCorrect(2);
  EXPECT_EQ(stats.answersIncorrect(), 1);
  EXPECT_EQ(stats.answersCorrectPercentage(), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(stats.answersCorrectPercentage(), 0.6666667f);

  stats.setAnswersTotal(-2);
  EXPECT_EQ(stats.answersCorrectPercentage(), 0.0f);
}

TEST_F(PlayerStatsTest, ReadsTheStoreEveryTimeAndSurvivesARestart) {
  PlayerStats stats;
  stats.setGamesTotal(stats.gamesTotal() + 1);
  // Another writer of the same key is seen at once: nothing is cached in the object.
  DataManager::instance().SetInt("gamesWin", 7);
  EXPECT_EQ(stats.gamesWin(), 7);

  restartWorld();
  DataManager::Dispose();
  const PlayerStats after;
  EXPECT_EQ(after.gamesTotal(), 1);
  EXPECT_EQ(after.gamesWin(), 7);
}

}  // namespace
}  // namespace Velquiz
