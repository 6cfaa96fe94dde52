#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Level.h"
#include "screens/ScreensFixture.h"

namespace {

namespace fs = std::filesystem;

using Velquiz::State;

const fs::path kScripts = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "screens" / "data";

struct Scenario {
  const char* script;
  std::vector<const char*> screenshots;  // as the script names them
  State endState;
  int earnedCredits;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.script; }

// Plays a scenario script on the shipped scene. Answer order is random, so the right answer
// is moved onto A whenever a question screen is built; a script loses by answering B.
class ScriptScenariosTest : public screens_testing::RightAnswerOnATest, public ::testing::WithParamInterface<Scenario> {
 protected:
  // Into the data folder, or into VELQUIZ_SCREENSHOTS (when set) for a person to look at.
  fs::path shotPath(const std::string& name) const {
    const char* folder = std::getenv("VELQUIZ_SCREENSHOTS");
    return (folder ? fs::path(folder) : dataFolder.path()) / name;
  }

  // The script's steps, with its screenshots written under the data folder.
  std::vector<engine::ScriptStep> load(const std::string& name) {
    std::ifstream in(kScripts / name);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = engine::ParseUiScript(text.str());
    EXPECT_FALSE(parsed.error) << name << ":" << parsed.error->line << ": " << parsed.error->message;
    for (auto& step : parsed.steps)
      if (step.verb == "screenshot") step.args[0] = shotPath(step.args[0]).string();
    return parsed.steps;
  }
};

TEST_P(ScriptScenariosTest, PlaysThroughAndLeavesItsScreenshots) {
  const Scenario& scenario = GetParam();
  const auto steps = load(scenario.script);
  ASSERT_FALSE(steps.empty()) << scenario.script;
  const auto failure = runner.run(steps);
  ASSERT_FALSE(failure) << scenario.script << ":" << failure->line << ": " << failure->message;
  for (const char* shot : scenario.screenshots) {
    EXPECT_TRUE(fs::exists(shotPath(shot))) << shot;
    EXPECT_GT(fs::file_size(shotPath(shot)), 1000u) << shot;
  }
  EXPECT_EQ(log.messages(engine::LogLevel::Warning).size(), 0u);
  EXPECT_EQ(log.messages(engine::LogLevel::Error).size(), 0u);
  EXPECT_EQ(game().state(), scenario.endState);
  EXPECT_EQ(game().playerStats().earnedCredits(), scenario.earnedCredits);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptScenariosTest,
    ::testing::Values(
        // The whole ladder: the top prize is banked.
        Scenario{"won_game.script", {"shots/won_game_ladder.png", "shots/won_game.png"}, State::MENU, 1000000},
        // Lost on rung 7, then another game: the guaranteed sum of rung 5 is banked.
        Scenario{"lost_game.script", {"shots/lost_game.png"}, State::GAME, 1000},
        Scenario{"take_money.script", {"shots/take_money_offer.png", "shots/take_money.png"}, State::MENU, 1000},
        Scenario{"statistics.script", {"shots/statistics.png"}, State::MENU, 0},
        Scenario{
            "language_switch.script", {"shots/language_menu_ru.png", "shots/language_leave_ru.png"}, State::MENU, 100},
        Scenario{"language_list_own_names.script", {}, State::MENU, 0},
        Scenario{"hint_video_badges.script", {}, State::GAME, 0}),
    [](const ::testing::TestParamInfo<Scenario>& scenario) {
      std::string name = fs::path(scenario.param.script).stem().string();
      std::erase(name, '_');
      return name;
    });

}  // namespace
