/*
 * Plays small clips on a scene item and checks the values they leave on its transform, its alpha
 * and its child. The fixture loads one scene for each test and keeps pointers to the item's
 * animator and transform and to the child's transform. Tests start a clip with Play, move the
 * clock with advance and then read the values back. Names of finished clips collect in a list
 * through a connected handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiFixture.h"

namespace {

class AnimatorTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    // The three clips differ in what they exercise: MoveRight is additive and takes its length
    // from its last key, Pop has an explicit length and a track aimed at the child by path, and
    // Spin loops.
    loadScene(R"({"objects":[{"name":"C","components":[{"type":"Canvas"}],"children":[
      {"name":"Item","components":[
        {"type":"RectTransform","fields":{"anchoredPosition":[10,20]}},
        {"type":"CanvasGroup"},
        {"type":"Animator","fields":{"animations":[
          {"name":"MoveRight","tracks":[{"property":"position.x","additive":true,"keys":[[0,0],[0.5,800]]}]},
          {"name":"Pop","length":1,"tracks":[
             {"property":"scale","keys":[[0,0.5],[0.25,1.5],[0.5,1]]},
             {"property":"alpha","ease":"step","keys":[[0,0],[0.5,1]]},
             {"path":"Glow","property":"rotation","keys":[[0,0],[1,90]]}]},
          {"name":"Spin","loop":true,"tracks":[{"property":"rotation","keys":[[0,0],[2,360]]}]}
        ]}}],
       "children":[{"name":"Glow","components":[{"type":"RectTransform"},{"type":"Image"}]}]}
    ]}]})");
    animator = &component<engine::Animator>("C/Item");
    rect = object("C/Item").GetComponent<engine::RectTransform>().get();
    glow = object("C/Item/Glow").GetComponent<engine::RectTransform>().get();
    // The handler captures this, so the connection is kept in a bag owned by the fixture.
    connections.add(animator->onAnimationFinished, [this](const std::string& name) { finished.push_back(name); });
  }

  engine::Animator* animator = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::RectTransform* glow = nullptr;
  std::vector<std::string> finished;
  engine::ConnectionBag connections;
};

// The window sleeps while nothing asks for frames; a clip holding a value (Pop's stepped
// alpha) still needs them to go on.
TEST_F(AnimatorTest, APlayingAnimationAsksForEveryFrameUntilItEnds) {
  animator->Play("Pop");
  advance(0.1);
  // Zero means that a frame is wanted at once.
  EXPECT_EQ(world().nextFrameIn(), 0.0);
  advance(1);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_GT(world().nextFrameIn(), 0.0);
}

TEST_F(AnimatorTest, AnAnimationMovesWithTheClockAndHoldsItsLastFrame) {
  animator->Play("MoveRight");
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 10);  // the first frame applies at once
  advance(0.25);
  // Halfway to the key at 0.5 s the track gives 400, added to the starting 10.
  EXPECT_NEAR(rect->anchoredPosition().x, 410, 0.5);
  EXPECT_TRUE(animator->isPlaying());
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 20);  // other axes untouched
  advance(0.25);
  EXPECT_NEAR(rect->anchoredPosition().x, 810, 1e-3);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(finished, std::vector<std::string>{"MoveRight"});
  advance(1);
  EXPECT_NEAR(rect->anchoredPosition().x, 810, 1e-3);
  // Time that passes after the end must not report the clip a second time.
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AnimatorTest, TracksAnimateScaleAlphaAndChildrenWithTheirEases) {
  animator->Play("Pop");
  EXPECT_FLOAT_EQ(rect->localScale().x, 0.5f);
  advance(0.25);
  EXPECT_NEAR(rect->localScale().x, 1.5f, 1e-3);
  EXPECT_NEAR(rect->localScale().y, 1.5f, 1e-3);
  EXPECT_FLOAT_EQ(component<engine::CanvasGroup>("C/Item").alpha(), 0.0f);  // a step holds until the key
  // The child turns evenly to 90 degrees over 1 s, so a quarter of the way is 22.5.
  EXPECT_NEAR(glow->localEulerAngles().z, 22.5f, 0.1f);
  advance(0.25);
  EXPECT_NEAR(rect->localScale().x, 1.0f, 1e-3);
  EXPECT_FLOAT_EQ(component<engine::CanvasGroup>("C/Item").alpha(), 1.0f);
  advance(0.5);  // the clip is longer than its keys
  // Scale and alpha have their last keys at 0.5 s, but the clip is reported only once its full
  // second has passed.
  EXPECT_TRUE(finished.size() == 1 && finished[0] == "Pop");
}

TEST_F(AnimatorTest, PlayingAgainRestartsAndALoopStartsOver) {
  animator->Play("Spin");
  advance(2.5);
  // 2.5 s is one full turn of 2 s plus 0.5 s, a quarter of the next: 90 degrees.
  EXPECT_NEAR(rect->localEulerAngles().z, 90, 0.5);
  EXPECT_TRUE(animator->isPlaying());
  EXPECT_TRUE(finished.empty());

  animator->Play("MoveRight");
  advance(0.5);
  animator->Play("MoveRight");  // additive from where it stands now
  advance(0.5);
  // Each run adds 800 to where the item stood when it began: 10 + 800 + 800 = 1610.
  EXPECT_NEAR(rect->anchoredPosition().x, 1610, 1e-2);
}

// Three quarter seconds pass, but just the last one moves the clip: the first finds the animator
// disabled, the second finds game time stopped. The result is therefore 410, as after a single
// quarter second.
TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndNormalModeFollowsGameTime) {
  animator->Play("MoveRight");
  animator->setEnabled(false);
  advance(0.25);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 10);
  animator->setEnabled(true);
  engine::Time::setTimeScale(0);
  advance(0.25);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 10);
  animator->setUpdateMode(engine::Animator::UpdateMode::UnscaledTime);
  advance(0.25);
  EXPECT_NEAR(rect->anchoredPosition().x, 410, 0.5);
  // The time scale is static and not part of the fixture's animator, so it is put back for the
  // tests that follow.
  engine::Time::setTimeScale(1);
}

TEST_F(AnimatorTest, AnUnknownAnimationIsReportedAndChangesNothing) {
  animator->Play("MoveLeftAnswerItem");
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Animator on 'C/Item' has no animation 'MoveLeftAnswerItem'"));
  EXPECT_FALSE(animator->isPlaying());
}

// The path "Glow" has to resolve below the copy: its child reaches 90 degrees while the original's
// child stays at 0.
TEST_F(AnimatorTest, AClonedAnimatorKeepsItsAnimationsAndTargetsItsOwnChildren) {
  auto copy = world().Instantiate(object("C/Item"), &object("C"));
  auto* copyAnimator = copy->GetComponent<engine::Animator>().get();
  ASSERT_TRUE(copyAnimator->HasAnimation("Pop"));
  copyAnimator->Play("Pop");
  advance(1);
  EXPECT_NEAR(copy->findChild("Glow")->GetComponent<engine::RectTransform>()->localEulerAngles().z, 90, 1e-3);
  EXPECT_FLOAT_EQ(glow->localEulerAngles().z, 0);
}

}  // namespace
