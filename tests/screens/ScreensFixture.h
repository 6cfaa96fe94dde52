#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "game/core/GameplayController.h"
#include "game/core/Level.h"
#include "game/screens/AnswerItem.h"
#include "game/screens/UiController.h"
#include "screens/ScreenSizes.h"
#include "support/HeadlessWorld.h"

namespace screens_testing {

// The shipped game scene, headless on the simulated clock, drawn by the software renderer
// and touched through the UI runtime as a player would.
class ScreensTest : public testing_support::HeadlessWorldTest {
 protected:
  ScreensTest() : renderer({540, 960}), ui(std::make_unique<engine::UiRuntime>(world(), renderer)), runner(*ui) {
    EXPECT_TRUE(world().LoadScene("scenes/Game"));
    frames(1);
  }
  ~ScreensTest() override {
    ui.reset();
    engine::Screen::reset();
  }

  // A new screen size, as a resized window gives it; the next frame lays out for it.
  void resize(const ScreenShape& shape) {
    renderer.setSize({shape.width, shape.height});
    frames(1);
  }

  Velquiz::GameplayController& game() { return *Velquiz::GameplayController::instance(); }
  Velquiz::UiController& screens() { return *Velquiz::UiController::instance(); }
  std::vector<Velquiz::AnswerItem*> answers() { return screens().GetAnswerItems(); }
  // Display position of the correct answer; -1 when there is none.
  int correctIndex() {
    const auto items = answers();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i]->answerParameter().isCorrect) return static_cast<int>(i);
    return -1;
  }
  int wrongIndex() { return correctIndex() == 0 ? 1 : 0; }

  engine::GameObject* find(const std::string& path) { return world().findByPath(path); }
  bool active(const std::string& path) {
    auto* go = find(path);
    return go && go->activeInHierarchy();
  }
  std::string textOf(const std::string& path) {
    auto* go = find(path);
    const engine::TextGraphic* text = go ? engine::FindText(*go) : nullptr;
    return text ? text->text() : "<no text at " + path + ">";
  }

  // Script steps, as a script file would hold them; fails the test at the first failing step.
  void run(const std::string& script) {
    const auto parsed = engine::ParseUiScript(script);
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
    const auto failure = runner.run(parsed.steps);
    ASSERT_FALSE(failure) << "line " << failure->line << ": " << failure->message;
  }
  void click(const std::string& path) { run("click " + path); }
  void key(const std::string& name) { run("key " + name); }
  void clickAnswer(int index) {
    click("GameCanvas/PanelGameplay/Answers/Answer" + Velquiz::UiController::GetLetter(index));
  }

  void startGame() {
    click("MenuCanvas/MenuScreen/NewGameButton");
    frames(2);  // the answer layout settles
  }
  // Touches an answer and waits for its verdict.
  void answer(bool correct) {
    clickAnswer(correct ? correctIndex() : wrongIndex());
    advance(Velquiz::GameplayController::DELAY_ANSWERED + 0.05);
  }
  // A correct answer, the pause until the next question is shown and the ladder's fade.
  void climb() {
    answer(true);
    advance(Velquiz::GameplayController::DELAY_ANSWERED_CORRECT + 0.5);
  }

  // Writes the frame as a PNG into VELQUIZ_SCREENSHOTS (when set) for a person to look at.
  void shot(const std::string& name) {
    if (const char* folder = std::getenv("VELQUIZ_SCREENSHOTS"))
      ui->saveScreenshot(std::filesystem::path(folder) / (name + ".png"));
  }

  engine::SoftwareRenderer renderer;
  std::unique_ptr<engine::UiRuntime> ui;
  engine::UiScriptRunner runner;
};

// For scripts, which cannot know where the right answer is: it is moved onto A whenever a
// question screen is built, so a script wins by answering A and loses by answering B.
class RightAnswerOnATest : public ScreensTest {
 protected:
  RightAnswerOnATest() {
    // Subscribed after the screens, so these run once the buttons exist.
    stateChanged_ = engine::connect(game().onStateChanged, [this](Velquiz::State state) {
      if (state == Velquiz::State::GAME) rightAnswerOnA();
    });
    questionChanged_ =
        engine::connect(Velquiz::Level::onQuestionChanged, [this](const Velquiz::QuestionItem&) { rightAnswerOnA(); });
  }

 private:
  void rightAnswerOnA() {
    auto items = answers();
    const int correct = correctIndex();
    if (correct <= 0) return;
    auto first = items[0]->answerParameter();
    auto right = items[static_cast<std::size_t>(correct)]->answerParameter();
    std::swap(first.letter, right.letter);
    items[0]->Initialize(right);
    items[static_cast<std::size_t>(correct)]->Initialize(first);
  }
  engine::ScopedConnection stateChanged_;
  engine::ScopedConnection questionChanged_;
};

}  // namespace screens_testing
