/*
 * Checks the offer to continue after a wrong answer, first inside a running game and then as a
 * panel alone in a tiny scene. In the game, the fixture climbs one rung, records later state
 * changes with their time, and each test answers wrongly and waits for the offer. The lone panel
 * is hidden by its first frame, so its tests call Show() themselves and then read opacity, ring
 * and number as time is stepped. An offer that is not taken ends by itself when its countdown runs
 * out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/audio/AudioController.h"
#include "game/core/OneMoreChanceController.h"
#include "game/screens/OneMoreChancePanel.h"
#include "screens/ScreensFixture.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::GameplayController;
using Velquiz::OneMoreChanceController;
using Velquiz::OneMoreChancePanel;
using Velquiz::State;

const std::string kPanel = "PopupCanvas/OneMoreChancePanel";

// The offer in the game: debug mode stands in for a loaded rewarded video.
class ContinueOfferTest : public screens_testing::ScreensTest {
 protected:
  ContinueOfferTest() {
    // Switched on before the game starts, so that an offer can be made although no video is
    // loaded.
    OneMoreChanceController::instance()->setIsDebugMode(true);
    startGame();
    // Moves to rung two, because a loss on the first rung goes straight to the menu.
    climb();
    // Connected after the start and the climb, so the list stays empty until something happens
    // after the wrong answer.
    stateChanges = engine::connect(game().onStateChanged,
                                   [this](State state) { changes.emplace_back(state, world().time().time); });
  }
  // A wrong answer, then the frames until the offer shows; returns the time it showed.
  double wrongAnswerUntilOffer() {
    answer(false);
    // Gives up after five seconds of game time, so a missing offer fails the check below instead
    // of looping forever.
    const double limit = world().time().time + 5;
    while (!active(kPanel) && world().time().time < limit) frames(1);
    EXPECT_TRUE(active(kPanel));
    return world().time().time;
  }
  engine::ScopedConnection stateChanges;
  std::vector<std::pair<State, double>> changes;
};

TEST_F(ContinueOfferTest, TheOfferDeclinesItselfALittleOverEightPointSevenSecondsAfterShowing) {
  const double shown = wrongAnswerUntilOffer();
  EXPECT_TRUE(log.contains(engine::LogLevel::Log, "PANEL ENABLED"));
  frames(1);
  EXPECT_EQ(textOf(kPanel + "/Content/Card/ContinueButton"), "Continue");
  // The 8.7 s are about 0.7 s of fade-in followed by the 8 s countdown. One frame plus 8.6 s is
  // still before the end, and the next 0.3 s passes it.
  advance(8.6);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(active(kPanel));
  advance(0.3);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, State::GAME_OVER);
  // Uses the time recorded by the handler, which is exact to the frame, rather than the coarser
  // steps of this test.
  EXPECT_GT(changes[0].second - shown, 8.7);
  EXPECT_LT(changes[0].second - shown, 8.85);
  EXPECT_FALSE(active(kPanel));
  EXPECT_TRUE(active("PopupCanvas/PopupEndGame"));
}

TEST_F(ContinueOfferTest, ContinuingShowsASubstituteQuestionOnTheSameRung) {
  const std::string before = game().level().questionCurrent()->Question;
  wrongAnswerUntilOffer();
  // Not touchable while it fades in.
  key("Return");
  EXPECT_TRUE(active(kPanel));
  // Longer than the fade-in of about 0.7 s, so the button accepts touches by now.
  advance(0.8);
  click(kPanel + "/Content/Card/ContinueButton");
  EXPECT_FALSE(active(kPanel));
  EXPECT_EQ(game().state(), State::GAME);
  frames(2);
  // The rung has not moved although the question is a different one.
  EXPECT_EQ(textOf("GameCanvas/PanelGameplay/TopBar/RungCounter/Value"), "2/15");
  EXPECT_NE(textOf("GameCanvas/PanelGameplay/QuestionCard/QuestionText"), before);
  ASSERT_EQ(answers().size(), 4u);
  for (auto* item : answers()) EXPECT_FALSE(item->isClicked());
  // The substitute is answered like any question.
  answer(true);
  EXPECT_EQ(game().earnedMoneyOnLevel(), 200);
}

TEST_F(ContinueOfferTest, GivingUpOrEscapeEndsTheGame) {
  wrongAnswerUntilOffer();
  advance(0.8);
  key("Escape");
  EXPECT_FALSE(active(kPanel));
  // Calling back() on an empty vector is undefined, so the test stops here if no change was
  // recorded.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().first, State::GAME_OVER);
}

// The panel on its own, with the countdown's defaults and no fade-in.
class ContinuePanelTest : public testing_support::HeadlessWorldTest {
 protected:
  // Builds the panel with only the parts it refers to by path; `transition` switches the fade-in.
  // The frame after loading lets the panel hide itself, so each test starts from a hidden one. The
  // pointers are borrowed from the scene, and they stay null if loading fails, because ASSERT
  // leaves only this function.
  void load(bool transition) {
    const nlohmann::json scene = nlohmann::json::parse(R"({"objects":[{"name":"Panel","components":[
        {"type":"CanvasGroup"},
        {"type":"OneMoreChancePanel","fields":{"_imageCounter":"Panel/Content/Ring","_textCounter":"Panel/Content/Number",
          "_panelGroup":"Panel","_panelInternalGroup":"Panel/Content","_isTransition":)" +
                                                       std::string(transition ? "true" : "false") + R"(}}],
      "children":[{"name":"Content","components":[{"type":"CanvasGroup"}],"children":[
        {"name":"Ring","components":[{"type":"Image","fields":{"type":"Filled"}}]},
        {"name":"Number","components":[{"type":"Text"}]}]}]}]})");
    ASSERT_TRUE(world().LoadSceneFromJson(scene, "panel"));
    frames(1);
    panelObject = world().findByPath("Panel");
    panel = panelObject->GetComponent<OneMoreChancePanel>().get();
    content = world().findByPath("Panel/Content")->GetComponent<engine::CanvasGroup>().get();
    backdrop = panelObject->GetComponent<engine::CanvasGroup>().get();
    ring = world().findByPath("Panel/Content/Ring")->GetComponent<engine::Image>().get();
    number = world().findByPath("Panel/Content/Number")->GetComponent<engine::TextGraphic>().get();
  }
  engine::GameObject* panelObject = nullptr;
  OneMoreChancePanel* panel = nullptr;
  engine::CanvasGroup* content = nullptr;
  engine::CanvasGroup* backdrop = nullptr;
  engine::Image* ring = nullptr;
  engine::TextGraphic* number = nullptr;
};

TEST_F(ContinuePanelTest, ItHidesItselfWhenCreated) {
  load(true);
  EXPECT_FALSE(panelObject->activeSelf());
  EXPECT_FALSE(panel->isShown());
}

TEST_F(ContinuePanelTest, WithoutTheFadeInItIsOpaqueAndTouchableAtOnceAndCountsElevenDownToOne) {
  load(false);
  panel->Show();
  // No frame has run since Show(), so all of this must already be set inside the call.
  EXPECT_FLOAT_EQ(backdrop->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(content->alpha(), 1.0f);
  EXPECT_TRUE(content->interactable());
  EXPECT_TRUE(panel->isCounting());
  std::vector<std::string> shown;
  // Above a full ring's 1, so the first comparison passes whatever the ring starts with.
  float lastFill = 2.0f;
  // The limit of 540 frames is nine seconds at 60 frames a second, one more than the countdown
  // needs, so a stuck panel cannot hang the test.
  for (int frame = 0; frame < 60 * 9 && panel->isShown(); ++frame) {
    // Stores a number only when it differs from the last one, which turns hundreds of frames into
    // a list of steps.
    if (shown.empty() || shown.back() != number->text()) shown.push_back(number->text());
    EXPECT_LE(ring->fillAmount(), lastFill);
    lastFill = ring->fillAmount();
    frames(1);
  }
  // Eleven numbers share eight seconds, so each stands for about 0.73 s and not for a full second.
  EXPECT_EQ(shown, (std::vector<std::string>{"11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
  EXPECT_FALSE(panel->isShown());  // declined when the time was up
  // The clock also includes the single frame run by load(), hence the added 1/60.
  EXPECT_NEAR(world().time().time, 1.0 / 60 + 8.0, 0.05);
}

TEST_F(ContinuePanelTest, TheFadeInShowsTheBackdropThenTheContent) {
  load(true);
  panel->Show();
  EXPECT_FALSE(content->interactable());
  advance(0.25);
  // Half opaque after 0.25 s, so the backdrop needs about 0.5 s, and the content waits for it.
  EXPECT_NEAR(backdrop->alpha(), 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(content->alpha(), 0.0f);
  advance(0.35);
  EXPECT_FLOAT_EQ(backdrop->alpha(), 1.0f);
  EXPECT_GT(content->alpha(), 0.2f);
  // At 0.6 s the content is still fading in, so it takes no touches and the countdown has not
  // begun.
  EXPECT_FALSE(panel->isCounting());
  advance(0.15);
  EXPECT_TRUE(content->interactable());
  EXPECT_TRUE(panel->isCounting());
  // At 0.75 s the eight seconds have only just started, so the ring is still almost full.
  EXPECT_GT(ring->fillAmount(), 0.98f);
}

TEST_F(ContinuePanelTest, HiddenBeforeTheEndTheCountdownStopsQuietly) {
  load(false);
  panel->Show();
  advance(3);
  panel->Hide();
  EXPECT_FALSE(panel->isCounting());
  panel->Show();  // a new offer starts from the top
  EXPECT_EQ(number->text(), "11");
  // Had the first countdown gone on, it would have ended about 5 s after the second Show(). The
  // panel being open after 7.9 s shows that the full time was given again.
  advance(7.9);
  EXPECT_TRUE(panel->isShown());
}

}  // namespace
