#include <gtest/gtest.h>

#include "support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Dropdown.h"
#include "game/core/Level.h"
#include "game/localization/LanguageController.h"
#include "game/screens/PanelGameplay.h"
#include "screens/ScreensFixture.h"
#include "support/FakeRewardedVideos.h"

namespace {

namespace fs = std::filesystem;

using engine::SystemLanguage;
using Velquiz::State;

const fs::path kGoldenFolder = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "screens" / "golden";

// The question shown on every rung, so that the pictures do not follow the question bank.
Velquiz::QuestionItem pinnedQuestion(SystemLanguage language) {
  Velquiz::QuestionItem item;
  item.QID = "golden";
  item.Difficulty = "1";
  if (language == SystemLanguage::Russian) {
    item.Question = "Какая планета Солнечной системы самая большая?";
    item.CORRECT = "Юпитер";
    item.WrongAnswer1 = "Сатурн";
    item.WrongAnswer2 = "Нептун";
    item.WrongAnswer3 = "Земля";
  } else {
    item.Question = "Which planet is the largest in the Solar System?";
    item.CORRECT = "Jupiter";
    item.WrongAnswer1 = "Saturn";
    item.WrongAnswer2 = "Neptune";
    item.WrongAnswer3 = "Earth";
  }
  return item;
}

// The menu, the question screen, the ladder and the end-of-game popup, compared with the
// pictures in tests/screens/golden. Each run starts on a fresh data folder and a fixed seed,
// and the question screen shows a pinned question with the right answer on A.
// After an intended change of the look: VELQUIZ_UPDATE_GOLDEN=1, then review the pictures.
class GoldenScreensTest : public screens_testing::ScreensTest, public ::testing::WithParamInterface<SystemLanguage> {
 protected:
  GoldenScreensTest() {
    pickLanguage();
    // Subscribed after the screens, so these run once the buttons and texts are made.
    stateChanged = engine::connect(game().onStateChanged, [this](State state) {
      if (state == State::GAME) pinQuestion();
    });
    questionChanged =
        engine::connect(Velquiz::Level::onQuestionChanged, [this](const Velquiz::QuestionItem&) { pinQuestion(); });
  }
  // As a player does, on the menu's dropdown, so that its caption follows too.
  void pickLanguage() {
    const std::string dropdown = "MenuCanvas/MenuScreen/Settings/LanguageDropdown";
    const std::string wanted = GetParam() == SystemLanguage::Russian ? "Русский" : "English";
    const auto list = find(dropdown)->GetComponent<engine::Dropdown>();
    const auto& options = list->options();
    const auto at = std::find(options.begin(), options.end(), wanted);
    ASSERT_NE(at, options.end()) << wanted;
    const int index = static_cast<int>(at - options.begin());
    if (list->value() == index) return;  // shown already
    click(dropdown);
    click(dropdown + "/Dropdown List/Item " + std::to_string(index));
    ASSERT_EQ(NimbLocalization::LanguageController::languageSelected(), GetParam());
  }
  void pinQuestion() {
    const auto question = pinnedQuestion(GetParam());
    const auto texts = question.GetAnswers();
    auto items = answers();
    for (std::size_t i = 0; i < items.size() && i < texts.size(); ++i)
      items[i]->Initialize({i == 0, texts[i], Velquiz::UiController::GetLetter(static_cast<int>(i))});
    if (auto panel = find("GameCanvas/PanelGameplay")->GetComponent<Velquiz::PanelGameplay>())
      panel->UpdateTexts(question);
  }

  void compareWithGolden(const std::string& screen) {
    const std::string name = screen + "_" + std::string(engine::ToString(GetParam()));
    auto actual = ui->capture();
    ASSERT_TRUE(actual) << name;
    testing_support::ExpectMatchesGolden(*actual, kGoldenFolder / (name + ".png"), name);
  }

  engine::ScopedConnection stateChanged;
  engine::ScopedConnection questionChanged;
};

TEST_P(GoldenScreensTest, TheMenuQuestionLadderAndEndOfGameLookAsTheyDid) {
  advance(1);
  compareWithGolden("menu");

  startGame();
  advance(1);
  ASSERT_EQ(textOf("GameCanvas/PanelGameplay/Answers/AnswerA/AnswerText"), pinnedQuestion(GetParam()).CORRECT);
  compareWithGolden("question");

  // The ladder on demand, on rung 2 after one right answer.
  climb();
  ASSERT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "2/15");
  click("GameCanvas/PanelGameplay/TopBar/LadderButton");
  advance(1);
  ASSERT_TRUE(active("PopupCanvas/PopupProgress/Card/Rungs/Rung2/Current"));
  compareWithGolden("ladder");
  click("PopupCanvas/PopupProgress/Card/CloseButton");
  advance(1);

  // Taking the money; the picture waits for the particles to be gone.
  click("GameCanvas/PanelGameplay/TakeMoneyButton");
  click("PopupCanvas/PopupLeaveGame/Card/LeaveButton");
  ASSERT_TRUE(active("PopupCanvas/PopupEndGame"));
  const auto& particles = *find("PopupCanvas/PopupEndGame/Particles")->GetComponent<engine::ParticleSystem>();
  for (int frame = 0; frame < 600 && (particles.isEmitting() || particles.particleCount() > 0); ++frame) frames(1);
  ASSERT_EQ(particles.particleCount(), 0);
  compareWithGolden("endgame");
}

// The question after a 50:50, the audience poll and the expert, each paid for by a video.
TEST_P(GoldenScreensTest, TheHintDisplaysLookAsTheyDid) {
  testing_support::FakeRewardedVideos videos;
  const auto use = [&](const std::string& hint) {
    click("GameCanvas/PanelGameplay/Hints/" + hint);
    videos.finish(true);
    advance(1);  // the slide-out and the display's opening are over
  };
  startGame();
  advance(1);
  use("HintHalf");
  compareWithGolden("hint_half");
  use("HintAudience");
  ASSERT_TRUE(active("GameCanvas/PanelGameplay/HintDisplays/AudienceContainer"));
  compareWithGolden("hint_audience");
  use("HintSavant");
  ASSERT_TRUE(active("GameCanvas/PanelGameplay/HintDisplays/SavantContainer"));
  ASSERT_EQ(textOf("GameCanvas/PanelGameplay/HintDisplays/SavantContainer/Letter"), "A");
  compareWithGolden("hint_savant");
}

INSTANTIATE_TEST_SUITE_P(Languages, GoldenScreensTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::Russian),
                         [](const ::testing::TestParamInfo<SystemLanguage>& language) {
                           return std::string(engine::ToString(language.param));
                         });

}  // namespace
