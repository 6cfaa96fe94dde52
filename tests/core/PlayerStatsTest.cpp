/*
 * Checks that the player's counters live in the shared data store and not in the PlayerStats
 * object. Setters write a key and then raise the event of their group, so listeners read the store
 * from inside the event to prove the order. The compound calls AddAnswer and AddWin are checked
 * for writing related counters together, and the last test rebuilds world and store to show that
 * the values persist.
 */
#include "game/core/PlayerStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  // No answers yet would mean dividing zero by zero; the expected result is 0.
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
    // A different value for each row keeps a leftover from the row before from passing.
    value += 1000;
    int counts[3] = {0, 0, 0};
    int seenInEvent = -1;
    const auto subscribe = [&](engine::Event<>& event, Raised which) {
      // `which` is captured by value because the parameter is gone when subscribe() returns, while
      // the event comes later.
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

// The counters of one event are in the file together by the time the first event is heard,
// so no crash between writes can keep half of the change.
TEST_F(PlayerStatsTest, CountersThatBelongTogetherReachTheFileInOneWrite) {
  using Stored = DataManager::Dictionary<std::string, int>;
  PlayerStats stats;
  // Set before the listeners are connected, so `seen` starts empty.
  stats.setEarnedCredits(100);
  std::vector<Stored> seen;
  const auto record = [&] { seen.push_back(DataManager::instance().LoadDictionary<std::string, int>("_dictInt")); };
  auto a = engine::connect(stats.onAnswersCountChanged, record);
  auto g = engine::connect(stats.onGamesCountChanged, record);
  auto c = engine::connect(stats.onEarnedCreditsChanged, record);

  stats.AddAnswer(true);
  ASSERT_EQ(seen.size(), 2u);  // answersTotal and answersCorrect each announce their change
  EXPECT_EQ(seen[0], (Stored{{"earnedCredits", 100}, {"answersTotal", 1}, {"answersCorrect", 1}}));
  stats.AddAnswer(false);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], (Stored{{"earnedCredits", 100}, {"answersTotal", 2}, {"answersCorrect", 1}}));
  // AddWin raises gamesWin to 1 and credits to 100 + 1000000 = 1000100. seen[3], taken at the
  // first of its two events, already holds both; gamesTotal is absent, so a win does not count a
  // game.
  stats.AddWin(1000000);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3], (Stored{{"earnedCredits", 1000100}, {"answersTotal", 2}, {"answersCorrect", 1}, {"gamesWin", 1}}));
}

TEST_F(PlayerStatsTest, DerivedAnswerFigures) {
  PlayerStats stats;
  stats.setAnswersTotal(3);
  stats.setAnswersCorrect(2);
  EXPECT_EQ(stats.answersIncorrect(), 1);
  // The figure is a fraction such as 0.667, not a number out of 100.
  EXPECT_EQ(stats.answersCorrectPercentage(), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(stats.answersCorrectPercentage(), 0.6666667f);

  // With total -2 and 2 correct the plain quotient would be -1; a total below zero gives 0, just
  // as zero does.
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
  // Dropping the store instance as well makes the new PlayerStats read what was saved, not what
  // was still in memory.
  DataManager::Dispose();
  const PlayerStats after;
  EXPECT_EQ(after.gamesTotal(), 1);
  EXPECT_EQ(after.gamesWin(), 7);
}

}  // namespace
}  // namespace Velquiz
