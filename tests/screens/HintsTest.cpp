#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdNetworksManagerConts.h"
#include "game/core/Hint.h"
#include "game/core/HintController.h"
#include "game/localization/LocalizationController.h"
#include "game/screens/AudienceContainer.h"
#include "game/screens/SavantContainer.h"
#include "game/screens/SliderItem.h"
#include "screens/ScreensFixture.h"
#include "support/FakeRewardedVideos.h"

namespace {

using Velquiz::AudienceContainer;
using Velquiz::GameplayController;
using Velquiz::Hint;
using Velquiz::HintController;
using Velquiz::HintType;
using Velquiz::SavantContainer;
using Velquiz::State;

// Ends with a slash because hint names are appended straight to it; kDisplays has none and is also
// used as a path by itself.
const std::string kHints = "GameCanvas/PanelGameplay/Hints/";
const std::string kDisplays = "GameCanvas/PanelGameplay/HintDisplays";

class HintsTest : public screens_testing::ScreensTest {
 protected:
  HintsTest() {
    startGame();
    // Connected for the whole test, so an empty `applied` proves that no hint took effect.
    used_ = engine::connect(Hint::OnUseHint, [this](HintType type) { applied.push_back(type); });
  }

  Hint& hint(const std::string& name) { return *find(kHints + name)->GetComponent<Hint>(); }
  bool touchable(const std::string& name) { return hint(name).button()->IsInteractable(); }
  // Touches the hint's button and ends its video as asked.
  void useHint(const std::string& name, bool rewarded = true) {
    // The click must have brought up a video, since the next line ends one. A case where none
    // appears has to click by itself, as the test without a ready video does.
    click(kHints + name);
    videos.finish(rewarded);
    frames(2);  // the displays open and the answers re-align on the next frame
  }

  // Puts the correct answer on display position `position` (keeping the letters in order).
  void correctAt(int position) {
    // Swaps the two answers but leaves each letter at its place. With the correct answer on C and
    // position 1, the copies trade letters first, so B receives the correct answer lettered B and
    // C the wrong one lettered C. If the answer is there already, both copies are equal and
    // nothing changes. Copies are needed because the first Initialize overwrites what the second
    // still has to pass on.
    auto items = answers();
    const int correct = correctIndex();
    auto a = items[static_cast<std::size_t>(position)]->answerParameter();
    auto b = items[static_cast<std::size_t>(correct)]->answerParameter();
    std::swap(a.letter, b.letter);
    items[static_cast<std::size_t>(position)]->Initialize(b);
    items[static_cast<std::size_t>(correct)]->Initialize(a);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(correctIndex(), position);
  }

  AudienceContainer& audience() {
    // Casting to a reference throws std::bad_cast if the controller holds another kind of
    // container, so a mismatch cannot go unnoticed.
    return dynamic_cast<AudienceContainer&>(*HintController::instance()->audienceContainer());
  }
  SavantContainer& savant() { return dynamic_cast<SavantContainer&>(*HintController::instance()->savantContainer()); }
  std::vector<int> shares() {
    std::vector<int> out;
    // The slider holds a fraction. Rounding matters: a value stored slightly below 0.29 would be
    // cut to 28, and the shares would no longer add up to 100.
    for (auto* bar : audience().bars()) out.push_back(static_cast<int>(std::lround(bar->slider()->value() * 100)));
    return out;
  }
  // An empty result means that no enabled animator moves this answer, which is how the tests
  // recognise one left in place.
  std::string animationOf(int index) {
    auto* animator = answers()[static_cast<std::size_t>(index)]->gameObject().GetComponent<engine::Animator>().get();
    return animator && animator->enabled() ? animator->currentAnimation() : "";
  }
  float xOf(int index) {
    return engine::RectTransformOf(answers()[static_cast<std::size_t>(index)]->gameObject())->anchoredPosition().x;
  }

  testing_support::FakeRewardedVideos videos;
  std::vector<HintType> applied;

 private:
  // The event is static and the handler uses `this`, so the connection must not outlive the
  // fixture. As the last member it is destroyed first, before `applied`.
  engine::ScopedConnection used_;
};

TEST_F(HintsTest, FiftyFiftySlidesTheFirstWrongAnswerLeftAndTheSecondRight) {
  correctAt(1);  // A wrong, B correct, C wrong, D wrong
  frames(2);
  // Starting places for the comparisons below, read after two frames so that a pending
  // re-alignment cannot shift them later.
  const float xA = xOf(0), xB = xOf(1), xC = xOf(2), xD = xOf(3);
  useHint("HintHalf");
  EXPECT_EQ(applied, std::vector<HintType>{HintType::Half});
  // The wrong answers in display order are A, C and D: the first goes left, the second right, and
  // D stays beside the correct B.
  EXPECT_EQ(animationOf(0), "MoveLeftAnswerItem");
  EXPECT_EQ(animationOf(2), "MoveRightAnswerItem");
  EXPECT_EQ(animationOf(1), "");
  EXPECT_EQ(animationOf(3), "");
  // The re-alignment after the hint does not bring them back.
  advance(1);
  EXPECT_LT(xOf(0), xA - 500);
  EXPECT_GT(xOf(2), xC + 500);
  EXPECT_FLOAT_EQ(xOf(1), xB);
  EXPECT_FLOAT_EQ(xOf(3), xD);
  // Nor does any later one: another hint, an answer touched.
  useHint("HintAudience");
  clickAnswer(1);
  // Goes just past the moment of judging, so the positions are checked after the answer has been
  // judged too.
  advance(GameplayController::DELAY_ANSWERED + 0.1);
  EXPECT_LT(xOf(0), xA - 500);
  EXPECT_GT(xOf(2), xC + 500);
  EXPECT_FLOAT_EQ(xOf(1), xB);
  EXPECT_FLOAT_EQ(xOf(3), xD);
  // The hidden buttons keep their answers; the used hint takes no more touches.
  EXPECT_EQ(answers().size(), 4u);
  EXPECT_FALSE(touchable("HintHalf"));
  EXPECT_TRUE(active(kHints + "HintHalf/Used"));
  EXPECT_FALSE(hint("HintHalf").isCanUseHint());
}

TEST_F(HintsTest, FiftyFiftyWithTheCorrectAnswerFirstSlidesBAndC) {
  // Now B, C and D are wrong, so B and C leave and D stays.
  correctAt(0);
  useHint("HintHalf");
  EXPECT_EQ(animationOf(1), "MoveLeftAnswerItem");
  EXPECT_EQ(animationOf(2), "MoveRightAnswerItem");
  EXPECT_EQ(animationOf(3), "");
}

TEST_F(HintsTest, TheAudiencePollGivesOneBarPerAnswerInOrderWithTheLargestShareToTheCorrectOne) {
  for (int position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    correctAt(position);
    // A used hint takes no more touches, so it is made usable again for each of the four
    // positions.
    hint("HintAudience").ResetState();
    useHint("HintAudience");
    ASSERT_TRUE(active(kDisplays));
    ASSERT_TRUE(active(kDisplays + "/AudienceContainer"));
    const auto bars = audience().bars();
    ASSERT_EQ(bars.size(), 4u);
    const auto got = shares();
    EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), 100);
    for (int i = 0; i < 4; ++i) {
      const std::string letter = Velquiz::UiController::GetLetter(i);
      EXPECT_EQ(textOf(bars[static_cast<std::size_t>(i)]->gameObject().path() + "/Letter"), letter);
      EXPECT_EQ(textOf(bars[static_cast<std::size_t>(i)]->gameObject().path() + "/Percent"),
                std::to_string(got[static_cast<std::size_t>(i)]) + "%");
      // The share follows the correct answer's position, not the letter A: at position 2 it is C's
      // bar that must hold 50 to 89.
      if (i == position) {
        EXPECT_GE(got[static_cast<std::size_t>(i)], 50);
        EXPECT_LE(got[static_cast<std::size_t>(i)], 89);
      } else {
        EXPECT_GE(got[static_cast<std::size_t>(i)], 1);
        EXPECT_LT(got[static_cast<std::size_t>(i)], got[static_cast<std::size_t>(position)]);
      }
    }
    // Hiding also has to remove the bars, or the next pass would find more than four.
    HintController::instance()->HideHints();
    frames(1);
    EXPECT_FALSE(active(kDisplays));
    EXPECT_TRUE(audience().bars().empty());
  }
  EXPECT_TRUE(log.contains("finds 4 sliders"));
}

TEST(AudiencePercentsTest, AlwaysSumTo100WithTheFirstFrom50To89AndTheOthersAtLeast1) {
  // A fixed seed makes the run repeatable, so the checks below that certain values occur cannot
  // fail by chance from one run to the next.
  engine::Random::initState(7);
  std::set<int> firsts;
  int at89 = 0;
  for (int run = 0; run < 20000; ++run) {
    const auto p = AudienceContainer::GenerateSliderPercents_(4);
    ASSERT_EQ(p.size(), 4u);
    ASSERT_EQ(p[0] + p[1] + p[2] + p[3], 100);
    ASSERT_GE(p[0], 50);
    ASSERT_LE(p[0], 89);
    for (int i = 1; i < 4; ++i) {
      ASSERT_GE(p[static_cast<std::size_t>(i)], 1);
      // The first share is strictly the largest: even at 50 the others split 50 with at least 1
      // each, so none can pass 48.
      ASSERT_LT(p[static_cast<std::size_t>(i)], p[0]);
    }
    firsts.insert(p[0]);
    if (p[0] == 89) {
      ++at89;
      // 11 left: the second share is drawn below 11 / 3, the third below what is left / 2.
      ASSERT_TRUE(p[1] == 1 || p[1] == 2) << p[1];
      ASSERT_GE(p[2], 1);
      // After a 1, 10 are left and the third share is below 5; after a 2, 9 are left and 9 / 2 is
      // 4 in whole numbers, so it is at most 3. The last share takes the rest: 1 and 4 leave 6.
      ASSERT_LE(p[2], p[1] == 1 ? 4 : 3);
      ASSERT_EQ(p[3], 11 - p[1] - p[2]);
    }
  }
  EXPECT_EQ(firsts.size(), 40u);  // every value from 50 to 89 comes up
  EXPECT_GT(at89, 0);
}

// The poll covers all four letters even when two answers are gone, and the shares still add up to
// 100 over all of them.
TEST_F(HintsTest, TheAudiencePollAfterAFiftyFiftyStillShowsFourBars) {
  useHint("HintHalf");
  useHint("HintAudience");
  EXPECT_EQ(audience().bars().size(), 4u);
  const auto got = shares();
  EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), 100);
}

TEST_F(HintsTest, TheExpertAlwaysNamesTheCorrectLetterAfterATranslatedPhrase) {
  std::vector<std::string> phrases;
  for (const char* key : SavantContainer::PHRASE_KEYS)
    phrases.push_back(NimbLocalization::LocalizationController::GetLocalizedString(key) + ":");
  for (int position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    correctAt(position);
    hint("HintSavant").ResetState();
    useHint("HintSavant");
    // Its own hint closes the display first; it opens on the next frame all the same.
    ASSERT_TRUE(active(kDisplays + "/SavantContainer"));
    EXPECT_EQ(textOf(kDisplays + "/SavantContainer/Letter"), Velquiz::UiController::GetLetter(position));
    EXPECT_NE(std::find(phrases.begin(), phrases.end(), textOf(kDisplays + "/SavantContainer/Phrase")), phrases.end());
  }
}

TEST_F(HintsTest, OverManyUsesEachOfTheFourExpertPhrasesIsShown) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    // Shown directly, without touch or video, because only the choice of phrase matters here. A
    // set of exactly four also rules out any text beyond the known phrases.
    savant().Show();
    seen.insert(textOf(kDisplays + "/SavantContainer/Phrase"));
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(savant().phrases().size(), 4u);
  for (const auto& phrase : savant().phrases()) EXPECT_FALSE(phrase.empty());
}

TEST_F(HintsTest, AnyOtherHintClosesTheExpertAndTheAudiencePoll) {
  useHint("HintSavant");
  ASSERT_TRUE(active(kDisplays + "/SavantContainer"));
  useHint("HintAudience");
  EXPECT_FALSE(active(kDisplays + "/SavantContainer"));
  EXPECT_TRUE(active(kDisplays + "/AudienceContainer"));
  useHint("HintHalf");
  // The 50:50 has no display of its own, so the container around the displays closes as well.
  EXPECT_FALSE(active(kDisplays));
  EXPECT_FALSE(active(kDisplays + "/AudienceContainer"));
  EXPECT_TRUE(audience().bars().empty());
}

TEST_F(HintsTest, TheDisplaysCloseWhenTheAnswerIsJudged) {
  useHint("HintAudience");
  ASSERT_TRUE(active(kDisplays));
  clickAnswer(correctIndex());
  // The two steps bracket the judging: still open 0.1 seconds before it, closed 0.1 seconds after.
  advance(GameplayController::DELAY_ANSWERED - 0.1);
  EXPECT_TRUE(active(kDisplays));
  advance(0.2);
  EXPECT_FALSE(active(kDisplays));
  EXPECT_FALSE(active(kDisplays + "/AudienceContainer"));
}

TEST_F(HintsTest, TheSwapAfterAFiftyFiftyShowsAnotherQuestionOfTheSameDifficultyWithAllFourAnswers) {
  const std::string questionText = "GameCanvas/PanelGameplay/QuestionCard/QuestionText";
  // A copy, taken before the swap, because the current question is what the hint replaces.
  const auto rung = *game().level().questionCurrent();
  ASSERT_EQ(textOf(questionText), rung.Question);
  std::vector<Velquiz::QuestionItem> announced;
  auto changed = engine::connect(Velquiz::Level::onQuestionChanged,
                                 [&](const Velquiz::QuestionItem& question) { announced.push_back(question); });
  useHint("HintHalf");
  useHint("HintSavant");
  useHint("HintAnother");
  advance(1);
  ASSERT_EQ(announced.size(), 1u);
  const auto& substitute = announced.front();
  EXPECT_NE(substitute.QID, rung.QID);
  EXPECT_EQ(substitute.Difficulty, rung.Difficulty);
  // The swap changes the question but not the rung: the game is still on the first one.
  EXPECT_EQ(game().level().currentQuestionId(), 0);
  EXPECT_EQ(textOf(questionText), substitute.Question);
  ASSERT_EQ(answers().size(), 4u);
  std::set<std::string> texts;
  for (int i = 0; i < 4; ++i) {
    // The 50:50 had moved two answers away. All four must be free of its animations and be the
    // touch target at their own centre again.
    EXPECT_EQ(animationOf(i), "") << i;
    auto& object = answers()[static_cast<std::size_t>(i)]->gameObject();
    auto point = ui->screenPointOf(object);
    ASSERT_TRUE(point);
    EXPECT_TRUE(ui->tapTargetAt(*point) == &object) << i;
    texts.insert(answers()[static_cast<std::size_t>(i)]->answerParameter().questionText);
  }
  const auto expected = substitute.GetAnswers();
  // Compared as sets, since the order of the answers on the buttons is not fixed.
  EXPECT_EQ(texts, std::set<std::string>(expected.begin(), expected.end()));
  EXPECT_FALSE(active(kDisplays));
}

TEST_F(HintsTest, AHintWhoseVideoIsClosedEarlyStaysAvailableAndTouchable) {
  const auto before = answers();
  click(kHints + "HintHalf");
  ASSERT_EQ(videos.shown.size(), 1u);
  videos.finish(false);
  frames(2);
  EXPECT_TRUE(applied.empty());
  EXPECT_TRUE(hint("HintHalf").isCanUseHint());
  EXPECT_TRUE(touchable("HintHalf"));
  EXPECT_FALSE(active(kHints + "HintHalf/Used"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(animationOf(i), "") << i;
  // A second try can still pay for it.
  useHint("HintHalf");
  EXPECT_EQ(applied, std::vector<HintType>{HintType::Half});
}

TEST_F(HintsTest, WithNoVideoReadyOrNoFacadeTheHintStaysAvailable) {
  videos.loaded = false;
  click(kHints + "HintAudience");
  EXPECT_EQ(videos.notices, 1);
  EXPECT_TRUE(videos.shown.empty());
  // No facade at all: neither the stand-in nor the scene's own behind it.
  videos.uninstall();
  world().Destroy(*AdNetworks::AdNetworksManagerConts::instance());
  frames(1);
  ASSERT_EQ(AdNetworks::RewardedVideoFacade::slot.get(), nullptr);
  click(kHints + "HintAudience");
  frames(2);
  EXPECT_TRUE(applied.empty());
  EXPECT_TRUE(touchable("HintAudience"));
  EXPECT_FALSE(active(kDisplays));
}

TEST_F(HintsTest, ARewardArrivingTwiceForOneUseAppliesTheHintOnce) {
  // Two touches before the first video ends.
  click(kHints + "HintAnother");
  // A touch does not spend the hint, only a reward does, so the second touch brings up a second
  // video. Both are rewarded, and the later reward must find the hint already used.
  click(kHints + "HintAnother");
  ASSERT_EQ(videos.shown.size(), 2u);
  videos.finish(true);
  videos.finish(true);
  frames(2);
  EXPECT_EQ(applied, std::vector<HintType>{HintType::Another});
}

TEST_F(HintsTest, AllFourHintsAreTouchableAgainInTheNextGame) {
  for (const char* name : {"HintHalf", "HintAudience", "HintSavant", "HintAnother"}) useHint(name);
  for (const char* name : {"HintHalf", "HintAudience", "HintSavant", "HintAnother"}) EXPECT_FALSE(touchable(name));
  // Lose on rung 1: straight back to the menu; then a new game.
  answer(false);
  // A loss on rung 1 ends in the menu without a popup, so a new game can be started from there.
  advance(12);
  ASSERT_EQ(game().state(), State::MENU);
  startGame();
  for (const char* name : {"HintHalf", "HintAudience", "HintSavant", "HintAnother"}) {
    // The button, the flag and the mark are checked separately, as resetting one alone would leave
    // the hint half used.
    EXPECT_TRUE(touchable(name)) << name;
    EXPECT_TRUE(hint(name).isCanUseHint()) << name;
    EXPECT_FALSE(active(kHints + name + "/Used")) << name;
  }
  EXPECT_FALSE(active(kDisplays));
}

TEST_F(HintsTest, AUsedHintStaysUntouchableWhateverElseSetsItAndTheRefreshStopsWithoutFocus) {
  useHint("HintSavant");
  Hint& savantHint = hint("HintSavant");
  ASSERT_TRUE(savantHint.isStateChecking());
  // Plays the part of other code that enables the button. The repeated check has to undo this
  // within one CHECK_INTERVAL.
  savantHint.button()->setInteractable(true);
  advance(Hint::CHECK_INTERVAL + 0.05);
  EXPECT_FALSE(touchable("HintSavant"));

  world().sendApplicationFocus(false);
  EXPECT_FALSE(savantHint.isStateChecking());
  savantHint.button()->setInteractable(true);
  advance(2);
  EXPECT_TRUE(touchable("HintSavant"));  // no refresh while the app is away
  world().sendApplicationFocus(true);
  EXPECT_TRUE(savantHint.isStateChecking());
  // No time passes after the focus returns, so the refresh must happen at once and not wait for
  // the next interval.
  EXPECT_FALSE(touchable("HintSavant"));
}

TEST_F(HintsTest, FunctionKeysUseTheFourHintsInButtonOrder) {
  const std::vector<std::pair<std::string, HintType>> keys = {
      {"F1", HintType::Half}, {"F2", HintType::Audience}, {"F3", HintType::Savante}, {"F4", HintType::Another}};
  for (const auto& [keyName, type] : keys) {
    SCOPED_TRACE(keyName);
    key(keyName);
    // Each video is ended before the next key, so that the last entry in `applied` belongs to the
    // key just pressed.
    videos.finish(true);
    frames(2);
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), type);
  }
  EXPECT_EQ(applied.size(), 4u);
  // A used hint's key does nothing.
  key("F1");
  // Finished videos leave the list, so an empty one means that F1 asked for no new video.
  EXPECT_TRUE(videos.shown.empty());
}

TEST_F(HintsTest, AfterAFiftyFiftyTheKeysOfTheRemovedAnswersDoNothing) {
  correctAt(1);  // A and C go
  useHint("HintHalf");
  // Each removed answer is tried by its number and by its letter, as either key could choose it.
  for (const char* keyName : {"1", "A", "3", "C"}) {
    SCOPED_TRACE(keyName);
    key(keyName);
    for (auto* item : answers()) EXPECT_FALSE(item->isClicked());
  }
  // D is wrong but was kept, and a kept answer must still react to its key.
  key("4");
  EXPECT_TRUE(answers()[3]->isClicked());
}

TEST_F(HintsTest, HintKeysDoNothingInTheMenu) {
  // Losing on rung 1 is the short way to the menu, where no question is up for a hint to help
  // with.
  answer(false);
  advance(12);
  ASSERT_EQ(game().state(), State::MENU);
  key("F2");
  EXPECT_TRUE(videos.shown.empty());
}

}  // namespace
