#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/Level.h"
#include "screens/ScreensFixture.h"

namespace {

namespace fs = std::filesystem;

using Velquiz::State;

const fs::path kScripts = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "screens" / "data";

// Runs the play-through scripts on the shipped scene. The order of the answers is random, so
// the fixture moves the right answer onto A whenever a question screen is built.
class PlayThroughScriptTest : public screens_testing::RightAnswerOnATest {
 protected:
  void runScript(const std::string& name) {
    const auto failure = runner.runFile(kScripts / name);
    EXPECT_FALSE(failure) << name << ":" << failure->line << ": " << failure->message;
    EXPECT_EQ(log.messages(engine::LogLevel::Warning).size(), 0u);
    EXPECT_EQ(log.messages(engine::LogLevel::Error).size(), 0u);
    EXPECT_EQ(game().state(), State::MENU);
    EXPECT_EQ(game().playerStats().earnedCredits(), 100);
  }
};

TEST_F(PlayThroughScriptTest, WithTheMouse) { runScript("play_through.script"); }

TEST_F(PlayThroughScriptTest, WithTheKeyboard) { runScript("play_through_keys.script"); }

}  // namespace
