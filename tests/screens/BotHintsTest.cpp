#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/OneMoreChanceController.h"
#include "game/foundation/Coroutines.h"
#include "game/links/IRewardedVideoFacade.h"
#include "screens/ScreensFixture.h"

// The bot is part of the program, not of the game library; it is built in here so that it can
// play against a rewarded-video stand-in, which the program itself does not have.
#include "app/velquiz/Autoplay.cpp"  // NOLINT(bugprone-suspicious-include)

namespace {

// Videos that are always ready and end half a second later, watched or closed early.
class ReadyVideos final : public AdNetworks::IRewardedVideoFacade {
 public:
  explicit ReadyVideos(bool rewarded)
      : rewarded_(rewarded), link_(AdNetworks::RewardedVideoFacade::slot.install(*this)) {}
  bool IsRewardedVideoLoaded() override { return true; }
  void ShowRewardedVideo(std::function<void(bool)> onRew) override {
    ++shown;
    Velquiz::Coroutines::ActionDelayed([onRew, rewarded = rewarded_] { onRew(rewarded); }, 0.5f);
  }
  int shown = 0;

 private:
  bool rewarded_;
  engine::Slot<AdNetworks::IRewardedVideoFacade>::Installation link_;
};

class BotHintsTest : public screens_testing::ScreensTest {
 protected:
  // Plays `games` games and returns what the bot printed.
  std::vector<std::string> play(int games, double hintChance, bool continues = false) {
    std::FILE* out = std::tmpfile();
    velquiz_app::AutoplayOptions options;
    options.games = games;
    options.hintChance = hintChance;
    options.seed = 4;
    // The stand-in's videos are for the hints; the continue offer, which would take them too,
    // is off unless asked for.
    Velquiz::OneMoreChanceController::instance()->setIsUseOneMoreChance(continues);
    velquiz_app::Autoplay bot(*ui, options, out);
    const auto failure = bot.run();
    EXPECT_FALSE(failure) << *failure;
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) text.push_back(static_cast<char>(c));
    std::fclose(out);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Wrong answers are derived: 12 answers with 9 correct must print "wrong 3". The start of the
  // line must match exactly, while the games count may stand anywhere after it.
  void expectStatisticsOfTheGame(const std::string& line) {
    auto& stats = game().playerStats();
    const std::string expected = "statistics: answers " + std::to_string(stats.answersTotal()) + ", correct " +
                                 std::to_string(stats.answersCorrect()) + ", wrong " +
                                 std::to_string(stats.answersTotal() - stats.answersCorrect());
    EXPECT_EQ(line.substr(0, expected.size()), expected);
    EXPECT_NE(line.find("games " + std::to_string(stats.gamesTotal()) + ","), std::string::npos) << line;
  }
};

TEST_F(BotHintsTest, WithVideosWatchedTheBotUsesEveryHintItPlansAndThePanelStillAgrees) {
  ReadyVideos videos(true);
  const auto lines = play(3, 1.0);
  ASSERT_EQ(lines.size(), 4u);
  // Fixes the order and spelling of the four hint names and allows an optional ads part at the
  // end. The game number is a single digit, enough for nine games.
  const std::regex game(
      R"(^game \d: (lost|won|took the money), rung \d+, banked \d+, hints 4 \(Half, Audience, Savante, Another\)(, ads .*)?$)");
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(i)], game)) << lines[static_cast<std::size_t>(i)];
  // Three games with four hints each, one video for each hint.
  EXPECT_EQ(videos.shown, 12);
  expectStatisticsOfTheGame(lines.back());
}

TEST_F(BotHintsTest, WithVideosClosedEarlyNoHintCountsAndTheGamesGoOn) {
  ReadyVideos videos(false);
  const auto lines = play(2, 1.0);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 2; ++i) EXPECT_NE(lines[static_cast<std::size_t>(i)].find(", hints 0"), std::string::npos);
  // Shows that the bot did ask for hints, so the zero counts come from the missing reward and not
  // from idle buttons.
  EXPECT_GT(videos.shown, 0);
  expectStatisticsOfTheGame(lines.back());
}

TEST_F(BotHintsTest, WithoutHintsTheBotTouchesNoHintButton) {
  ReadyVideos videos(true);
  const auto lines = play(2, 0.0);
  // Videos are ready here too, so only the hint chance of 0 keeps them from being shown.
  EXPECT_EQ(videos.shown, 0);
  for (int i = 0; i < 2; ++i) EXPECT_NE(lines[static_cast<std::size_t>(i)].find(", hints 0"), std::string::npos);
}

}  // namespace

namespace {

// With videos always ready and the continue offer on, each game's line names its ending as the
// statistics count it: only a climbed ladder is a won game; taking the money, even with nothing
// won (which goes on to the menu within the same tap), is not.
TEST_F(BotHintsTest, WithContinuesTheEndingsAgreeWithTheWonGamesOfTheStatistics) {
  ReadyVideos videos(true);
  const auto lines = play(16, 0.3, true);
  ASSERT_EQ(lines.size(), 17u);
  int won = 0, tookNothing = 0;
  const std::regex ending(R"(^game \d+: (lost|won|took the money|left), rung \d+, banked (\d+))");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines[i], m, ending)) << lines[i];
    if (m[1] == "won") ++won;
    if (m[1] == "took the money" && m[2] == "0") ++tookNothing;
  }
  EXPECT_GT(tookNothing, 0);  // the run has the case
  EXPECT_EQ(won, game().playerStats().gamesWin());
  EXPECT_NE(lines.back().find("won " + std::to_string(won) + ","), std::string::npos) << lines.back();
}

}  // namespace
