/*
 * Plays a started game through its answer buttons: touches and keys go in through the UI, and
 * texts, highlights, verdicts and animations are read back. A touch locks the buttons and marks
 * the choice, the verdict follows after DELAY_ANSWERED, and after a correct answer the next
 * question appears once DELAY_ANSWERED_CORRECT has passed too. Tests therefore step time to just
 * before or after these delays. The correct answer's position varies, so they ask for a correct or
 * wrong index and do not assume one.
 */
#include <gtest/gtest.h>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/ScreensFixture.h"

namespace {

using Velquiz::AnswerItem;
using Velquiz::GameplayController;
using Velquiz::State;

// The game is started in the constructor, so each test begins with a question and its answers on
// screen.
class AnswerButtonsTest : public screens_testing::ScreensTest {
 protected:
  AnswerButtonsTest() { startGame(); }

  std::string path(int index) {
    return "GameCanvas/PanelGameplay/Answers/Answer" + Velquiz::UiController::GetLetter(index);
  }
  bool highlighted(int index) { return active(path(index) + "/Choosed"); }
  engine::Color highlight(int index) { return find(path(index) + "/Choosed")->GetComponent<engine::Image>()->color(); }
  // A hidden mark reads as empty, whatever text its label still holds.
  std::string mark(int index) { return active(path(index) + "/Mark") ? textOf(path(index) + "/Mark") : ""; }
};

TEST_F(AnswerButtonsTest, FourButtonsLetteredAToDFromTopToBottom) {
  const auto items = answers();
  ASSERT_EQ(items.size(), 4u);
  // Starting at -1 asks the first button only for a y above 39; each later one must lie more than
  // 40 pixels below the one before.
  float previousY = -1.0f;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(textOf(path(i) + "/Letter"), Velquiz::UiController::GetLetter(i) + ":");
    EXPECT_EQ(items[static_cast<std::size_t>(i)]->answerParameter().letter, Velquiz::UiController::GetLetter(i));
    auto point = ui->screenPointOf(*find(path(i)));
    ASSERT_TRUE(point);
    EXPECT_GT(point->y, previousY + 40) << i;  // screen y grows downwards
    previousY = point->y;
  }
  // One correct answer among the four, the question's own.
  const auto* question = game().level().questionCurrent();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(textOf(path(correctIndex()) + "/AnswerText"), question->CORRECT);
  EXPECT_EQ(textOf("GameCanvas/PanelGameplay/QuestionCard/QuestionText"), question->Question);
}

TEST_F(AnswerButtonsTest, ATouchLocksAllFourAndOnlyTheFirstIsJudgedAfterTheDelay) {
  std::vector<bool> verdicts;
  // Declared after verdicts, so the subscription ends before the vector its handler writes to is
  // destroyed.
  auto connection =
      engine::connect(AnswerItem::OnAnswerItemClicked, [&](bool correct) { verdicts.push_back(correct); });
  const int wrong = wrongIndex();
  clickAnswer(wrong);
  for (AnswerItem* item : answers()) EXPECT_FALSE(item->button()->IsInteractable());
  EXPECT_TRUE(highlighted(wrong));
  EXPECT_EQ(mark(wrong), "●");

  // A second touch, by mouse or key, while the first is pending does nothing.
  ui->input().tap(*ui->screenPointOf(*find(path(correctIndex()))));
  frames(1);
  // Number keys count from 1, so index 2 is answered with key 3.
  key(std::to_string(correctIndex() + 1));
  EXPECT_FALSE(highlighted(correctIndex()));

  // Stops short of the delay to show that nothing is judged early; the next 0.15 carries the time
  // past it.
  advance(GameplayController::DELAY_ANSWERED - 0.1);
  EXPECT_TRUE(verdicts.empty());
  advance(0.15);
  // Three inputs were sent, but there is one verdict, for the first touch, and one counted answer.
  EXPECT_EQ(verdicts, std::vector<bool>{false});
  EXPECT_EQ(game().playerStats().answersTotal(), 1);
}

TEST_F(AnswerButtonsTest, AWrongTouchShowsTheWrongChoiceAndTheCorrectAnswerEachWithItsMark) {
  const int correct = correctIndex();
  const int wrong = wrongIndex();
  clickAnswer(wrong);
  advance(GameplayController::DELAY_ANSWERED + 0.02);
  EXPECT_TRUE(highlighted(correct));
  EXPECT_EQ(mark(correct), "✔");
  EXPECT_TRUE(highlighted(wrong));
  EXPECT_EQ(mark(wrong), "✘");
  // The two highlights must also differ in colour, so the verdict does not rest on the mark alone.
  EXPECT_NE(highlight(correct), highlight(wrong));
  for (int i = 0; i < 4; ++i) {
    if (i != correct && i != wrong) {
      EXPECT_FALSE(highlighted(i)) << i;
    }
  }
}

TEST_F(AnswerButtonsTest, ARightTouchShowsOnlyTheCorrectAnswer) {
  const int correct = correctIndex();
  clickAnswer(correct);
  // Read before the verdict, because the highlight on this same button changes colour once the
  // answer is judged.
  const engine::Color chosen = highlight(correct);
  advance(GameplayController::DELAY_ANSWERED + 0.02);
  EXPECT_EQ(mark(correct), "✔");
  EXPECT_NE(highlight(correct), chosen);
  for (int i = 0; i < 4; ++i) {
    if (i != correct) {
      EXPECT_FALSE(highlighted(i)) << i;
    }
  }
}

TEST_F(AnswerButtonsTest, HideSlidesLeftForZeroAndRightForOne) {
  frames(2);
  auto items = answers();
  // Positions before the slide; after one second each button must be more than 500 units away from
  // its own, in opposite directions.
  const float x0 = engine::RectTransformOf(items[0]->gameObject())->anchoredPosition().x;
  const float x1 = engine::RectTransformOf(items[1]->gameObject())->anchoredPosition().x;
  items[0]->Hide(0);
  items[1]->Hide(1);
  EXPECT_EQ(items[0]->gameObject().GetComponent<engine::Animator>()->currentAnimation(), "MoveLeftAnswerItem");
  EXPECT_EQ(items[1]->gameObject().GetComponent<engine::Animator>()->currentAnimation(), "MoveRightAnswerItem");
  advance(1);
  EXPECT_LT(engine::RectTransformOf(items[0]->gameObject())->anchoredPosition().x, x0 - 500);
  EXPECT_GT(engine::RectTransformOf(items[1]->gameObject())->anchoredPosition().x, x1 + 500);
  EXPECT_EQ(log.messages(engine::LogLevel::Warning).size(), 0u);
}

TEST_F(AnswerButtonsTest, NumberAndLetterKeysAnswerByPosition) {
  // Both keys stand for index 2: the third number and the third letter.
  for (const char* keyName : {"3", "C"}) {
    SCOPED_TRACE(keyName);
    key(keyName);
    EXPECT_TRUE(answers()[2]->isClicked());
    EXPECT_FALSE(answers()[0]->isClicked());
    // Back to a fresh question screen for the second key.
    Velquiz::Level::onQuestionChanged.invoke(*game().level().questionCurrent());
    // Runs past the first key's answer delay, so the second key is not pressed while that wait is
    // still going on.
    advance(GameplayController::DELAY_ANSWERED + 0.05);
    frames(2);
  }
}

TEST_F(AnswerButtonsTest, TheCorrectAnswerLandsOnEveryPositionAlike) {
  // A copy, so that the repeated events do not depend on the level's pointer staying valid.
  const Velquiz::QuestionItem question = *game().level().questionCurrent();
  std::array<int, 4> counts{};
  constexpr int kScreens = 400;
  for (int n = 0; n < kScreens; ++n) {
    Velquiz::Level::onQuestionChanged.invoke(question);
    const int index = correctIndex();
    ASSERT_GE(index, 0);
    ++counts[static_cast<std::size_t>(index)];
    const auto items = answers();
    ASSERT_EQ(items.size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(items[static_cast<std::size_t>(i)]->answerParameter().letter, Velquiz::UiController::GetLetter(i));
    if (n % 20 == 0) frames(1);  // let the replaced buttons go
  }
  // Each position near a quarter (a fault such as "never last" or "always first" is far off).
  for (int c : counts) {
    // 400 screens give 100 expected per position, with a standard deviation of about 8.7 (the root
    // of 400 × 0.25 × 0.75). Counts from 56 to 144 pass, a margin of more than five deviations, so
    // chance alone hardly ever fails the test.
    EXPECT_GT(c, kScreens / 4 - 45);
    EXPECT_LT(c, kScreens / 4 + 45);
  }
}

// Taking the money and the hints are locked (and drawn disabled) from the touch on an answer
// until the next question is shown.
TEST_F(AnswerButtonsTest, TakingTheMoneyAndHintsAreLockedWhileAnAnswerIsJudged) {
  const std::vector<std::string> controls{"TakeMoneyButton", "Hints/HintHalf", "Hints/HintAudience", "Hints/HintSavant",
                                          "Hints/HintAnother"};
  auto interactable = [&](const std::string& control) {
    return find("GameCanvas/PanelGameplay/" + control)->GetComponent<engine::Button>()->IsInteractable();
  };
  for (const auto& control : controls) EXPECT_TRUE(interactable(control)) << control;
  clickAnswer(correctIndex());
  frames(1);
  for (const auto& control : controls) EXPECT_FALSE(interactable(control)) << control;
  // Waits out both delays. The counter at 2/15 confirms that the next question has been reached,
  // without which the unlock checks below would mean nothing.
  advance(GameplayController::DELAY_ANSWERED + GameplayController::DELAY_ANSWERED_CORRECT + 0.5);
  ASSERT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "2/15");
  for (const auto& control : controls) EXPECT_TRUE(interactable(control)) << control;
}

TEST(UiControllerLetters, LettersForThePositionsAndNothingElse) {
  struct Case {
    int index;
    const char* letter;
  };
  // -1 and 4 lie just outside the four positions and give an empty string, not a neighbouring
  // letter.
  for (const Case& c : {Case{0, "A"}, Case{1, "B"}, Case{2, "C"}, Case{3, "D"}, Case{-1, ""}, Case{4, ""}})
    EXPECT_EQ(Velquiz::UiController::GetLetter(c.index), c.letter) << c.index;
}

}  // namespace
