/*
 * Tests the hints with a small scene made in code: a hint controller, two fake displays that count
 * calls, and two hint buttons. Pressing a button leads to a fake rewarded video, and the hint
 * takes effect once the test finishes that video as rewarded. The fixture offers its own answers
 * through the answers slot and records which side each is slid to, so setAnswers() has to run
 * before a press that slides them. Closing and renewal are then triggered through the answer event
 * and the game reset event.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Button.h"
#include "game/core/GameplayController.h"
#include "game/core/Hint.h"
#include "game/core/HintController.h"
#include "game/links/GameplayLinks.h"
#include "game/links/HintLinks.h"
#include "support/FakeRewardedVideos.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::Hint;
using Velquiz::HintController;
using Velquiz::HintType;

// A display that counts what the controller asks of it.
class FakeHintDisplay final : public engine::Component, public Velquiz::IHintDisplay {
 public:
  HintType displayedHint() const override { return kind; }
  void Show() override { ++shows; }
  void Hide() override { ++hides; }
  // Lets the scene JSON set the kind, so that one class can serve as the display of several hints.
  void Reflect(engine::FieldVisitor& fields) override { fields("kind", kind); }
  HintType kind = HintType::Audience;
  int shows = 0;
  int hides = 0;
};
// The scene loader creates components from their type text, so the name here must match the one
// written by display().
ENGINE_REGISTER_COMPONENT(FakeHintDisplay, "FakeHintDisplay")

nlohmann::json display(const std::string& name, HintType kind) {
  return {{"name", name},
          {"components", {{{"type", "FakeHintDisplay"}, {"fields", {{"kind", static_cast<int>(kind)}}}}}}};
}

// Writes the hint type by name, whereas display() writes it as a number; scene data may use either
// form. The "Used" child starts inactive and is reached by the path given in _noAvailableImage.
nlohmann::json hintButton(const std::string& name, HintType type) {
  return {
      {"name", name},
      {"components",
       {{{"type", "Button"}},
        {{"type", "Hint"},
         {"fields", {{"_hintType", std::string(Velquiz::ToString(type))}, {"_noAvailableImage", name + "/Used"}}}}}},
      {"children", {{{"name", "Used"}, {"active", false}}}}};
}

// The hint controller, its displays and two hint buttons, without the screens: the answer
// buttons are the test's own.
class HintCoreTest : public testing_support::HeadlessWorldTest {
 protected:
  HintCoreTest() {
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "HelperMono"}, {"components", {{{"type", "HelperMono"}}}}},
          {{"name", "GameplayController"}, {"components", {{{"type", "GameplayController"}}}}},
          {{"name", "HintController"}, {"components", {{{"type", "HintController"}}}}},
          {{"name", "Displays"},
           {"children", {display("Audience", HintType::Audience), display("Savant", HintType::Savante)}}},
          hintButton("Half", HintType::Half),
          hintButton("Savant", HintType::Savante)}}};
    EXPECT_TRUE(world().LoadSceneFromJson(scene, "Hints"));
    frames(1);
    // Done after the first frame, so that the displays start while active and the tests then begin
    // with the holder closed.
    world().findByPath("Displays")->SetActive(false);
  }

  FakeHintDisplay& shown(const std::string& name) {
    return *world().findByPath("Displays/" + name)->GetComponent<FakeHintDisplay>();
  }
  Hint& hint(const std::string& name) { return *world().findByPath(name)->GetComponent<Hint>(); }
  // The press only asks for the video; finish() reports how it ended. With rewarded false the hint
  // must stay unused.
  void press(const std::string& name, bool rewarded = true) {
    hint(name).button()->Press();
    videos.finish(rewarded);
  }
  // Answers in display order, each recording the side it was slid to.
  void setAnswers(const std::vector<bool>& correct) {
    answers.clear();
    // -1 marks an answer that was not moved; the callbacks overwrite it with side 0 or 1. The
    // index is captured by value, so each callback writes its own entry.
    slid.assign(correct.size(), -1);
    for (std::size_t i = 0; i < correct.size(); ++i)
      answers.push_back(
          {correct[i], std::string(1, static_cast<char>('A' + i)), [this, i](int side) { slid[i] = side; }});
  }

  testing_support::FakeRewardedVideos videos;
  std::vector<Velquiz::HintAnswer> answers;
  std::vector<int> slid;

 private:
  struct Answers final : Velquiz::IHintAnswers {
    explicit Answers(const std::vector<Velquiz::HintAnswer>& answers) : answers_(answers) {}
    std::vector<Velquiz::HintAnswer> HintAnswers() override { return answers_; }
    // A reference to the fixture's vector, so answers set after the installation are the ones the
    // hint receives.
    const std::vector<Velquiz::HintAnswer>& answers_;
  };
  // Must come after answers, to which it refers, and before the installation, which refers to it
  // in turn.
  Answers offered_{answers};
  engine::Slot<Velquiz::IHintAnswers>::Installation answersLink_ = Velquiz::HintLinks::answers.install(offered_);
};

TEST(HintTypeTest, ReadsNumbersAndNamesAndRefusesOthers) {
  struct Case {
    nlohmann::json value;
    HintType expected;
  };
  for (const Case& c : {Case{1, HintType::Half}, Case{2, HintType::Savante}, Case{3, HintType::Audience},
                        Case{4, HintType::Another}, Case{"Savante", HintType::Savante}}) {
    EXPECT_EQ(c.value.get<HintType>(), c.expected) << c.value;
    // Writing gives the number even when the value was read from a name: "Savante" comes back as
    // 2.
    EXPECT_EQ(nlohmann::json(c.expected), static_cast<int>(c.expected));
  }
  // 0 and 5 lie just outside the valid range of 1 to 4, and "Expert" is not among the known names.
  for (const nlohmann::json& bad : {nlohmann::json(0), nlohmann::json(5), nlohmann::json("Expert")})
    EXPECT_THROW(bad.get<HintType>(), std::exception) << bad;
}

TEST_F(HintCoreTest, FiftyFiftySlidesTheFirstTwoWrongAnswersInDisplayOrder) {
  struct Case {
    std::vector<bool> correct;
    std::vector<int> sides;  // -1: stays
  };
  // In the first row A is the first wrong answer and goes to side 0, B is correct and stays, C is
  // the second wrong one and goes to side 1, and D stays although it is wrong.
  const std::vector<Case> cases = {
      {{false, true, false, false}, {0, -1, 1, -1}},
      {{true, false, false, false}, {-1, 0, 1, -1}},
      {{false, false, false, true}, {0, 1, -1, -1}},
  };
  for (const auto& c : cases) {
    setAnswers(c.correct);
    // A hint can be used once until it is reset, so without this the second and third rows would
    // slide nothing.
    hint("Half").ResetState();
    press("Half");
    EXPECT_EQ(slid, c.sides);
  }
}

TEST_F(HintCoreTest, TheExpertOpensTheHolderAndItsDisplayAndTheAnswerVerdictClosesThem) {
  setAnswers({true, false, false, false});
  press("Savant");
  EXPECT_TRUE(world().findByPath("Displays")->activeSelf());
  EXPECT_EQ(shown("Savant").shows, 1);
  EXPECT_EQ(shown("Audience").shows, 0);
  EXPECT_FALSE(hint("Savant").isCanUseHint());
  EXPECT_TRUE(world().findByPath("Savant/Used")->activeSelf());

  Velquiz::GameplayLinks::answerItemClicked().invoke(true);
  EXPECT_FALSE(world().findByPath("Displays")->activeSelf());
  EXPECT_EQ(shown("Savant").hides, 1);
  // The controller hides both displays, including the one that was not shown.
  EXPECT_EQ(shown("Audience").hides, 1);
}

TEST_F(HintCoreTest, AGameResetClosesTheDisplaysAndMakesEveryHintAvailableAgain) {
  setAnswers({true, false, false, false});
  press("Half");
  press("Savant");
  ASSERT_FALSE(hint("Half").button()->IsInteractable());
  // Raises the event alone, without starting a game, so what follows is due to the hint classes'
  // own handling of it.
  Velquiz::GameplayController::instance()->onGameReset.invoke();
  for (const char* name : {"Half", "Savant"}) {
    EXPECT_TRUE(hint(name).isCanUseHint()) << name;
    EXPECT_TRUE(hint(name).button()->IsInteractable()) << name;
    EXPECT_FALSE(world().findByPath(std::string(name) + "/Used")->activeSelf()) << name;
  }
  EXPECT_FALSE(world().findByPath("Displays")->activeSelf());
  // A lower bound: what matters is that the display was hidden, not how many times.
  EXPECT_GE(shown("Savant").hides, 1);
}

TEST_F(HintCoreTest, AVideoClosedEarlyAppliesNothing) {
  setAnswers({false, true, false, false});
  std::vector<HintType> applied;
  // The returned connection has to stay in scope, or uses of a hint would go unrecorded and the
  // empty list would prove nothing.
  auto used = engine::connect(Hint::OnUseHint, [&](HintType type) { applied.push_back(type); });
  press("Half", false);
  press("Savant", false);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(slid, std::vector<int>(4, -1));
  EXPECT_EQ(shown("Savant").shows, 0);
  EXPECT_TRUE(hint("Half").isCanUseHint());
  EXPECT_TRUE(hint("Half").button()->IsInteractable());
}

}  // namespace
