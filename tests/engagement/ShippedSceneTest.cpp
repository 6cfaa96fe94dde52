/*
 * Loads the game's real scene and checks that rating, login and notifications are wired up in it.
 * The simulated wall clock runs on the world's clock, so advancing the world also opens time
 * gates. Player input goes through small UI scripts run against the UI runtime, while games are
 * started and won by calling the gameplay controller directly. Results are read from objects in
 * the scene, from the recorded store links and from the notification file in the data folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/time/WallClock.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "game/core/GameplayController.h"
#include "support/HeadlessWorld.h"

namespace {

// The shipped game scene on the simulated wall clock, touched as a player would.
class ShippedSceneTest : public testing_support::HeadlessWorldTest {
 protected:
  ShippedSceneTest() : renderer({540, 960}), ui(std::make_unique<engine::UiRuntime>(world(), renderer)), runner(*ui) {
    // The clock and the link opener are in place before the scene loads, so its components start
    // on simulated time and no link leaves the test.
    engine::WallClock::simulate(engine::DateTime::FromYmdHms(2027, 3, 1, 20, 0, 0), 0, world().clock());
    engine::Application::setUrlOpener([this](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(world().LoadScene("scenes/Game"));
    frames(1);
  }
  ~ShippedSceneTest() override {
    // The runtime was built on the world and the renderer, so it goes first, while both still
    // exist.
    ui.reset();
    engine::Screen::reset();
    engine::Application::reset();
    engine::WallClock::stopSimulating();
  }
  void run(const std::string& script) {
    const auto parsed = engine::ParseUiScript(script);
    // A failed assertion returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    const auto failure = runner.run(parsed.steps);
    ASSERT_FALSE(failure) << "line " << failure->line << ": " << failure->message;
  }
  std::string textAt(const std::string& path) {
    auto* go = world().findByPath(path);
    const engine::TextGraphic* text = go ? engine::FindText(*go) : nullptr;
    // A missing object or text yields a string naming the path, so the comparison fails with a
    // useful message and no null is followed.
    return text ? text->text() : "<nothing at " + path + ">";
  }
  // Takes the money at once: the game counts as won.
  void winAGame() {
    auto* game = Velquiz::GameplayController::instance();
    game->StartNewGame();
    frames(2);
    game->TakeMoney();
    frames(1);
  }

  // Declaration order matters: the runtime takes the renderer and the runner takes the runtime,
  // and members are initialised in this order.
  engine::SoftwareRenderer renderer;
  std::unique_ptr<engine::UiRuntime> ui;
  engine::UiScriptRunner runner;
  std::vector<std::string> opened;
};

const std::string kDialog = "NativePopups/NativeAlert(Clone)";

TEST_F(ShippedSceneTest, AWinAfterTheDelayBringsTheRateDialogWhichOpensTheStore) {
  winAGame();
  advance(3);
  EXPECT_EQ(world().findByPath(kDialog), nullptr) << "not within 90 seconds of the start";
  // Goes back to the menu so that the second game starts from there. The 90 seconds below, added
  // to the time already played, take the clock past the gate.
  Velquiz::GameplayController::instance()->ChangeState(Velquiz::State::MENU);
  advance(90);
  winAGame();
  advance(2);
  ASSERT_NE(world().findByPath(kDialog), nullptr);
  EXPECT_EQ(textAt(kDialog + "/Window/Message"), "Do you like the game?");
  run("click " + kDialog + "/Window/Buttons/Button2\nwait 0.5");  // Yes
  EXPECT_EQ(textAt(kDialog + "/Window/Title"), "Rate Us!");
  run("click " + kDialog + "/Window/Buttons/Button1\nwait 0.5");  // Yes, rate
  EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.velquiz.game"}));
}

TEST_F(ShippedSceneTest, TheLoginButtonStaysOffTheMenuUnlessSwitchedOnRemotely) {
  advance(1);
  run("expect-inactive MenuCanvas/MenuScreen/FacebookLoginButton/Button");
}

TEST_F(ShippedSceneTest, LeavingTheGameSchedulesTheSeriesInTheDataFolder) {
  // Leaves twice with a return in between. The return cancels the first series, so the file must
  // show 20 scheduled entries and not 40.
  run("wait 1\nfocus off\nwait 1\nfocus on\nfocus off");
  std::ifstream in(dataFolder.path() / "notifications.json");
  const auto json = nlohmann::json::parse(in);
  int scheduled = 0;
  // Each comparison adds 1 when true, so cancelled entries still in the file add nothing.
  for (const auto& n : json["notifications"]) scheduled += n["status"] == "scheduled";
  EXPECT_EQ(scheduled, 20);
  EXPECT_EQ(json["channels"][0]["name"], "NimbPushChannel");
}

}  // namespace
