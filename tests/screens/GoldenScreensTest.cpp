#include <gtest/gtest.h>

#include "support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Dropdown.h"
#include "game/core/Level.h"
#include "game/localization/LanguageController.h"
#include "game/screens/PanelGameplay.h"
#include "game/screens/PopupEndGame.h"
#include "screens/ScreenSizes.h"
#include "screens/ScreensFixture.h"
#include "support/FakeRewardedVideos.h"

namespace {

namespace fs = std::filesystem;

using engine::SystemLanguage;
using screens_testing::ScreenShape;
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

using GoldenParam = std::tuple<SystemLanguage, ScreenShape>;

// The menu, a question, the ladder, a won and a lost game, in each language at each screen
// shape, compared with the pictures in tests/screens/golden. Each run starts on a fresh data
// folder and a fixed seed, and every question screen shows a pinned question with the right
// answer on A. After an intended change of the look: VELQUIZ_UPDATE_GOLDEN=1, then review the
// pictures.
class GoldenScreensTest : public screens_testing::ScreensTest, public ::testing::WithParamInterface<GoldenParam> {
 protected:
  GoldenScreensTest() {
    resize(std::get<1>(GetParam()));
    pickLanguage();
    // Subscribed after the screens, so these run once the buttons and texts are made.
    stateChanged = engine::connect(game().onStateChanged, [this](State state) {
      if (state == State::GAME) pinQuestion();
    });
    questionChanged =
        engine::connect(Velquiz::Level::onQuestionChanged, [this](const Velquiz::QuestionItem&) { pinQuestion(); });
  }
  SystemLanguage language() const { return std::get<0>(GetParam()); }

  // As a player does, on the menu's dropdown, so that its caption follows too.
  void pickLanguage() {
    const std::string dropdown = "MenuCanvas/MenuScreen/Settings/LanguageDropdown";
    const std::string wanted = language() == SystemLanguage::Russian ? "Русский" : "English";
    const auto list = find(dropdown)->GetComponent<engine::Dropdown>();
    const auto& options = list->options();
    const auto at = std::find(options.begin(), options.end(), wanted);
    ASSERT_NE(at, options.end()) << wanted;
    const int index = static_cast<int>(at - options.begin());
    if (list->value() == index) return;  // shown already
    click(dropdown);
    click(dropdown + "/Dropdown List/Item " + std::to_string(index));
    ASSERT_EQ(NimbLocalization::LanguageController::languageSelected(), language());
  }
  void pinQuestion() {
    const auto question = pinnedQuestion(language());
    const auto texts = question.GetAnswers();
    auto items = answers();
    for (std::size_t i = 0; i < items.size() && i < texts.size(); ++i)
      items[i]->Initialize({i == 0, texts[i], Velquiz::UiController::GetLetter(static_cast<int>(i))});
    if (auto panel = find("GameCanvas/PanelGameplay")->GetComponent<Velquiz::PanelGameplay>())
      panel->UpdateTexts(question);
  }

  // The end-of-game picture waits a fixed time, longer than any burst with its particles'
  // lives, so that it holds still and is taken at the same moment of every looping motion.
  void waitForParticles() {
    advance(15 * Velquiz::PopupEndGame::PARTICLE_SECONDS_PER_RUNG + 3.5);
    const auto& particles = *find("PopupCanvas/PopupEndGame/Particles")->GetComponent<engine::ParticleSystem>();
    ASSERT_FALSE(particles.isEmitting());
    ASSERT_EQ(particles.particleCount(), 0);
  }

  void compareWithGolden(const std::string& screen) {
    const std::string name = screen + "_" + std::string(engine::ToString(language())) + "_" +
                             screens_testing::ToString(std::get<1>(GetParam()));
    shot(name);
    auto actual = ui->capture();
    ASSERT_TRUE(actual) << name;
    testing_support::ExpectMatchesGolden(*actual, kGoldenFolder / (name + ".png"), name);
  }

  engine::ScopedConnection stateChanged;
  engine::ScopedConnection questionChanged;
};

TEST_P(GoldenScreensTest, TheMenuQuestionAndLadderLookAsTheyDid) {
  advance(1);
  compareWithGolden("menu");

  startGame();
  advance(1);
  ASSERT_EQ(textOf("GameCanvas/PanelGameplay/Answers/AnswerA/AnswerText"), pinnedQuestion(language()).CORRECT);
  compareWithGolden("question");

  // The ladder on demand, on rung 3 after two right answers.
  climb();
  climb();
  ASSERT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "3/15");
  click("GameCanvas/PanelGameplay/TopBar/LadderButton");
  advance(1);
  ASSERT_TRUE(active("PopupCanvas/PopupProgress/Card/Rungs/Rung3/Current"));
  compareWithGolden("ladder");
}

TEST_P(GoldenScreensTest, AWonAndALostGameLookAsTheyDid) {
  // The whole ladder: the top rung marked on the ladder that stays open beside the win.
  startGame();
  for (int rung = 1; rung < 15; ++rung) climb();
  answer(true);
  advance(1);
  ASSERT_TRUE(active("PopupCanvas/PopupEndGame"));
  ASSERT_TRUE(active("PopupCanvas/PopupProgress"));
  waitForParticles();
  compareWithGolden("win");

  // Lost on rung 7 with the rung-5 sum kept.
  click("PopupCanvas/PopupProgress/Card/CloseButton");
  advance(1);
  click("PopupCanvas/PopupEndGame/Card/PlayAgainButton");
  frames(2);
  for (int rung = 1; rung < 7; ++rung) climb();
  answer(false);
  advance(4);
  ASSERT_TRUE(active("PopupCanvas/PopupEndGame"));
  waitForParticles();
  compareWithGolden("loss");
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

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, GoldenScreensTest,
                         ::testing::Combine(::testing::Values(SystemLanguage::English, SystemLanguage::Russian),
                                            ::testing::ValuesIn(screens_testing::kScreenShapes)),
                         [](const ::testing::TestParamInfo<GoldenParam>& shape) {
                           return std::string(engine::ToString(std::get<0>(shape.param))) + "_" +
                                  screens_testing::ToString(std::get<1>(shape.param));
                         });

}  // namespace
