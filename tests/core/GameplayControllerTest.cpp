/*
 * Plays the game without a user: the first fixture loads the real game scene, puts one recording
 * object in the place of the progress popup, score sender, ads and continue offer, and then drives
 * the controller through answer events and game time. Results are read from the controller's
 * state, money and statistics and from what the recorder collected. Delays matter throughout,
 * since a correct answer moves on and a wrong one ends the game after a wait. A second fixture
 * builds a minimal scene for each currency code and reads the resulting symbol.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/AudioController.h"
#include "game/core/GameplayController.h"
#include "game/links/GameplayLinks.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::GameplayController;
using Velquiz::GameplayLinks;
using Velquiz::State;

// Index i holds the prize for rung i + 1, so five correct answers give kPrizes[4], which is 1000.
const std::vector<int> kPrizes{100,   200,   300,   500,    1000,   2000,   4000,   8000,
                               16000, 32000, 64000, 125000, 250000, 500000, 1000000};

// Stands in for the screens, the stats sender, the ads facade and the continue offer.
struct Links final : Velquiz::IProgressPopup,
                     Velquiz::IScoreSubmitter,
                     Velquiz::IInterstitialRequester,
                     Velquiz::IOneMoreChance {
  // Pairs of the popup's value and isWinning arguments, in call order.
  std::vector<std::pair<bool, bool>> progress;
  std::vector<int> scores;
  int interstitials = 0;
  // When false the offer is declined within Activate() itself. When true the callbacks are kept
  // until a test calls one.
  bool offerContinue = false;
  std::function<void()> onChance, onFail;

  void ToggleProgress(bool value, bool isWinning) override { progress.emplace_back(value, isWinning); }
  void SubmitScore(int score, bool) override { scores.push_back(score); }
  void ShowInterstitial() override { ++interstitials; }
  void setCallbacks(std::function<void()> chance, std::function<void()> fail) override {
    onChance = std::move(chance);
    onFail = std::move(fail);
  }
  void Activate(std::function<void()> chance, std::function<void()> fail) override {
    setCallbacks(std::move(chance), std::move(fail));
    // The callbacks are stored before this call, so onFail is set by the time it is used.
    if (!offerContinue) onFail();
  }
};

class GameplayControllerTest : public testing_support::HeadlessWorldTest {
 protected:
  GameplayControllerTest() {
    EXPECT_TRUE(world().LoadScene("scenes/Game"));
    frames(1);
    // After the scene has started, so that these stand in for whatever registered there.
    popupLink = GameplayLinks::progressPopup.install(links);
    scoreLink = GameplayLinks::scoreSubmitter.install(links);
    interstitialLink = GameplayLinks::interstitials.install(links);
    chanceLink = GameplayLinks::oneMoreChance.install(links);
    game = GameplayController::instance();
    // Subscribed after the scene has started, so states holds just the changes a test causes.
    game->onStateChanged.subscribe([this](State s) { states.push_back(s); });
  }

  // Answers the current rung and lets the game move on to the next one.
  void answer(bool correct) {
    GameplayLinks::answerItemClicked().invoke(correct);
    // The extra 0.05 s takes the clock past the delay, so that the next question is in place on
    // return.
    advance(GameplayController::DELAY_ANSWERED_CORRECT + 0.05);
  }
  // The level counts questions from 0, while the tests speak of rungs from 1.
  int rung() { return game->level().currentQuestionId() + 1; }
  std::string music() { return Velquiz::AudioController::instance()->lastMusicPlayed(); }

  // Declared before the installations: members are destroyed in reverse order, so the slots are
  // released while this object still exists.
  Links links;
  engine::Slot<Velquiz::IProgressPopup>::Installation popupLink;
  engine::Slot<Velquiz::IScoreSubmitter>::Installation scoreLink;
  engine::Slot<Velquiz::IInterstitialRequester>::Installation interstitialLink;
  engine::Slot<Velquiz::IOneMoreChance>::Installation chanceLink;
  GameplayController* game = nullptr;
  std::vector<State> states;
};

TEST_F(GameplayControllerTest, StartsInTheMenuWithMenuMusic) {
  EXPECT_EQ(game->state(), State::MENU);
  EXPECT_EQ(music(), "music menu");
  EXPECT_EQ(game->currencySymbol(), "$");
}

TEST_F(GameplayControllerTest, PrizesAndSafeSumsFollowTheRungs) {
  game->StartNewGame();
  EXPECT_EQ(music(), "letsplay");
  for (int i = 0; i < 5; ++i) answer(true);
  EXPECT_EQ(game->earnedMoneyOnLevel(), kPrizes[4]);
  EXPECT_EQ(game->safeMoneyReward(), kPrizes[4]);
  // The sixth answer raises the earned sum to 2000, but the safe sum stays at the 1000 of rung 5.
  answer(true);
  EXPECT_EQ(game->earnedMoneyOnLevel(), kPrizes[5]);
  EXPECT_EQ(game->safeMoneyReward(), kPrizes[4]);
  // The score sent is the number of the rung just answered, once per correct answer.
  EXPECT_EQ(links.scores, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(rung(), 7);
  EXPECT_EQ(game->playerStats().answersCorrect(), 6);
  EXPECT_EQ(game->playerStats().gamesTotal(), 1);
}

TEST_F(GameplayControllerTest, CorrectAnswerWaitsThreeSecondsBeforeTheNextQuestion) {
  game->StartNewGame();
  GameplayLinks::answerItemClicked().invoke(true);
  EXPECT_TRUE(game->isWaitNextLevel());
  EXPECT_EQ(links.progress.back(), std::make_pair(true, true));
  // Stays short of the three seconds; the following 0.15 s bring the total to 3.05 and cross them.
  advance(2.9);
  EXPECT_EQ(rung(), 1);
  advance(0.15);
  EXPECT_EQ(rung(), 2);
  EXPECT_FALSE(game->isWaitNextLevel());
  EXPECT_EQ(links.progress.back(), std::make_pair(false, false));
  EXPECT_EQ(music(), "music 01");
}

TEST_F(GameplayControllerTest, WrongAnswerWithoutContinueEndsTheGameAndTheMenuBanksTheSafeSum) {
  game->StartNewGame();
  for (int i = 0; i < 6; ++i) answer(true);
  // Read before the wrong answer, so that the later difference is exactly what this game paid out.
  const int creditsBefore = game->playerStats().earnedCredits();
  GameplayLinks::answerItemClicked().invoke(false);
  EXPECT_EQ(music(), "answer_wrong");
  EXPECT_EQ(game->state(), State::GAME);
  // The game ends 0.1 s after the jingle does. The two steps below look 0.05 s before that moment
  // and 0.05 s after it.
  const float wait = Velquiz::AudioController::instance()->GetClipLengt("answer_wrong") + 0.1f;
  advance(wait - 0.05);
  EXPECT_EQ(game->state(), State::GAME);
  advance(0.1);
  EXPECT_EQ(game->state(), State::GAME_OVER);
  EXPECT_TRUE(log.contains("Level failed!"));

  game->ChangeState(State::MENU);
  // Six correct answers had earned 2000, but a lost game pays the safe sum, 1000.
  EXPECT_EQ(game->playerStats().earnedCredits(), creditsBefore + kPrizes[4]);
  EXPECT_EQ(game->earnedMoneyOnLevel(), 0);
  EXPECT_EQ(game->safeMoneyReward(), 0);
}

TEST_F(GameplayControllerTest, ContinueKeepsTheRungAndSwapsTheQuestion) {
  links.offerContinue = true;
  game->StartNewGame();
  answer(true);
  // A copy, so the comparison below holds on to the question as it was before the swap.
  const Velquiz::QuestionItem before = *game->level().questionCurrent();
  std::vector<Velquiz::QuestionItem> shown;
  // Connected after the second question is up, so what it collects can only come from the
  // continue. The returned object must stay in scope for the length of the test.
  auto watch =
      engine::connect(Velquiz::Level::onQuestionChanged, [&](const Velquiz::QuestionItem& q) { shown.push_back(q); });
  GameplayLinks::answerItemClicked().invoke(false);
  // Lets the wait after the wrong answer pass; the continue offer has its callbacks by then.
  advance(3);
  ASSERT_TRUE(links.onChance);
  links.onChance();
  EXPECT_EQ(game->state(), State::GAME);
  EXPECT_EQ(rung(), 2);
  ASSERT_EQ(shown.size(), 1u);  // the substitute is announced; the rung keeps its own record
  EXPECT_NE(shown[0].QID, before.QID);
  EXPECT_EQ(shown[0].Difficulty, before.Difficulty);
  EXPECT_EQ(game->earnedMoneyOnLevel(), kPrizes[0]);
}

TEST_F(GameplayControllerTest, LastRungWinsAtOnceAndBanksThePrize) {
  game->StartNewGame();
  for (int i = 0; i < 14; ++i) answer(true);
  EXPECT_EQ(rung(), 15);
  EXPECT_EQ(music(), "music 03");
  // Invoked directly and not through answer(), because the win has to show without any time
  // passing.
  GameplayLinks::answerItemClicked().invoke(true);
  EXPECT_EQ(game->state(), State::GAME_WIN);
  EXPECT_EQ(game->playerStats().gamesWin(), 1);
  EXPECT_EQ(game->playerStats().earnedCredits(), kPrizes[14]);
  EXPECT_EQ(links.scores.back(), 15);
  EXPECT_TRUE(log.contains("Level completed!"));
  game->StartNewGame();
  EXPECT_FALSE(game->isWaitNextLevel());  // the next game does not start "waiting"
}

TEST_F(GameplayControllerTest, TakeMoneyWinsWithThePrizeReached) {
  game->StartNewGame();
  for (int i = 0; i < 3; ++i) answer(true);
  game->TakeMoney();
  EXPECT_EQ(game->state(), State::GAME_WIN);
  // Taking the money pays the full sum reached, 300 after three rungs, although no safe rung has
  // been passed.
  EXPECT_EQ(game->playerStats().earnedCredits(), kPrizes[2]);
}

TEST_F(GameplayControllerTest, MenuIgnoresGameOverAndWinWithoutAnEvent) {
  game->ChangeState(State::GAME_OVER);
  game->ChangeState(State::GAME_WIN);
  EXPECT_EQ(game->state(), State::MENU);
  // The refused changes must not be announced to subscribers either.
  EXPECT_TRUE(states.empty());
}

TEST_F(GameplayControllerTest, InterstitialIsAskedFromTheSecondResetOn) {
  game->StartNewGame();
  EXPECT_EQ(links.interstitials, 0);
  game->TakeMoney();
  game->StartNewGame();  // resets once here and once more leaving GAME_WIN for GAME
  // Three resets in total: the first asks for nothing, and the two made by the second
  // StartNewGame() give the count of 2.
  EXPECT_EQ(links.interstitials, 2);
  EXPECT_EQ(log.countContaining("### INTERSTITITAL"), 2u);
  EXPECT_EQ(game->state(), State::GAME);
}

TEST_F(GameplayControllerTest, RungMusicChangesEveryFiveRungs) {
  game->StartNewGame();
  advance(4);  // after the letsplay jingle
  // The numbers are indices from 0: index 4 is rung 5, still with the first piece, index 5 is rung
  // 6 and index 10 is rung 11.
  const std::vector<std::pair<int, std::string>> expected = {{4, "music 01"}, {5, "music 02"}, {10, "music 03"}};
  std::size_t next = 0;
  for (int index = 0; index <= 10 && next < expected.size(); ++index) {
    // Checked before the answer is given, so index equals the number of correct answers so far.
    if (index == expected[next].first) {
      EXPECT_EQ(music(), expected[next].second) << "rung index " << index;
      ++next;
    }
    answer(true);
  }
  // Without this the test would pass even if the loop ended before reaching the last expectation.
  EXPECT_EQ(next, expected.size());
}

// The currency code is two characters and a hexadecimal number, however many digits it has.
class CurrencyCodeTest : public testing_support::HeadlessWorldTest {
 protected:
  // Loads a scene with just the controller, whose code is set through its fields, and runs one
  // frame before reading the symbol.
  std::string symbolFor(const std::string& code) {
    restartWorld();  // the controller is a singleton: one world per code
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "GameplayController"},
           {"components",
            {{{"type", "GameplayController"},
              {"fields", {{"_levelParameter", {{"currencySymbol", code}, {"levelsCosts", {100, 200}}}}}}}}}}}}};
    EXPECT_TRUE(world().LoadSceneFromJson(scene, "Currency"));
    frames(1);
    return world().FindObjectOfType<GameplayController>()->currencySymbol();
  }
};

TEST_F(CurrencyCodeTest, LeadingZerosAndSpacesDoNotChangeTheNumber) {
  struct Case {
    const char* code;
    const char* symbol;
  };
  // The doubled backslash is a single character in the string, so the prefix is a backslash and
  // "u". "020AC" is still 0x20AC, whose UTF-8 form is E2 82 AC. An empty symbol is expected for
  // 0x10000, which exceeds 16 bits, for the surrogate 0xD800, and for "12G4", which is not
  // hexadecimal.
  for (const Case& c : {Case{"\\u20AC", "\xE2\x82\xAC"}, Case{"\\u020AC", "\xE2\x82\xAC"}, Case{"\\u0000000024", "$"},
                        Case{"\\u 20bd ", "\xE2\x82\xBD"}, Case{"\\u24", "$"}, Case{"\\u10000", ""},
                        Case{"\\uD800", ""}, Case{"\\u12G4", ""}}) {
    EXPECT_EQ(symbolFor(c.code), c.symbol) << c.code;
  }
}

}  // namespace
