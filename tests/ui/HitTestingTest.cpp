/*
 * Checks which object a touch lands on and what a button makes of it. The first tests load small
 * scenes from JSON, ask raycast for the object under a point and compare its path; they cover
 * sorting, covers that do or do not block, and rotation. The button tests push touches through the
 * input queue and count clicks, with a full-screen layer on a higher canvas that takes the touches
 * for as long as it is active.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiFixture.h"

namespace {

using ui_testing::box;
using ui_testing::canvas;

class HitTestingTest : public ui_testing::UiTest {
 protected:
  // Screen pixels of a point given in canvas units (no scaler: one unit is one pixel,
  // origin in the middle of the 540 x 960 screen, y up).
  static engine::Vector2 screen(float x, float y) { return {270 + x, 480 - y}; }
  // raycast gives a null pointer where nothing is hit. That becomes an empty path, so a miss can
  // be compared like a hit.
  std::string hitPath(float x, float y) {
    engine::GameObject* hit = ui->raycast(screen(x, y));
    return hit ? hit->path() : "";
  }
};

// High comes first in the scene, so scene order alone would put Low on top; its sort order of 10
// against 5 has to win.
TEST_F(HitTestingTest, HigherSortOrderWinsWhereverTheCanvasIsInTheScene) {
  loadScene(R"({"objects":[)" + canvas("High", 10, box("A", 0, 0, 100, 100)) + "," +
            canvas("Low", 5, box("B", 0, 0, 100, 100)) + "]}");
  EXPECT_EQ(hitPath(0, 0), "High/A");
}

TEST_F(HitTestingTest, EqualSortOrderLaterCanvasAndLaterSiblingAndChildrenAreOnTop) {
  loadScene(
      R"({"objects":[)" + canvas("First", 0, box("A", 0, 0, 100, 100)) + "," +
      canvas("Second", 0,
             box("Under", 200, 0, 100, 100) + "," + box("Over", 200, 0, 100, 100, "", box("Child", 0, 0, 20, 20))) +
      "]}");
  EXPECT_EQ(hitPath(0, 0), "First/A");
  // Moved without running a frame, and the next raycast has to see it already. Both canvases have
  // sort order 0, so the later one now covers First/A.
  world().findByPath("Second/Under")->GetComponent<engine::RectTransform>()->setAnchoredPosition({0, 0});
  EXPECT_EQ(hitPath(0, 0), "Second/Under");
  EXPECT_EQ(hitPath(200, 0), "Second/Over/Child");
  // 30 units from the centre on both axes is outside Child, which reaches 10, but inside Over,
  // which reaches 50.
  EXPECT_EQ(hitPath(230, 30), "Second/Over");
}

struct CoverCase {
  const char* name;
  // A leading ! marks the text as a whole root object to be placed beside Below; without it the
  // text is wrapped in a canvas of sort order 1. It must not be empty, since its first character
  // is read.
  std::string top;       // the covering object on the top canvas
  const char* expected;  // what a touch in the middle hits
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoverTest : public HitTestingTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, WhatIsHitUnderACover) {
  const CoverCase& c = GetParam();
  loadScene(R"({"objects":[)" + canvas("Below", 0, box("Target", 0, 0, 100, 100)) + "," +
            (c.top.front() == '!' ? c.top.substr(1) : canvas("Above", 1, c.top)) + "]}");
  EXPECT_EQ(hitPath(0, 0), c.expected);
}

// Of the CanvasGroup fields, blocksRaycasts set to false is the one that lets touches through,
// also from a parent unless the inner group ignores its parents; interactable false and alpha 0
// still block. The last argument turns the case names into test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Covers, CoverTest,
    ::testing::Values(
        CoverCase{"Visible", box("Cover", 0, 0, 200, 200), "Above/Cover"},
        CoverCase{"Inactive", R"({"name":"Cover","active":false,"components":[{"type":"Image"}]})", "Below/Target"},
        CoverCase{"InactiveParent",
                  R"({"name":"Group","active":false,"children":[)" + box("Cover", 0, 0, 200, 200) + "]}",
                  "Below/Target"},
        CoverCase{"DisabledImage", R"({"name":"Cover","components":[{"type":"Image","enabled":false}]})",
                  "Below/Target"},
        CoverCase{"NotARaycastTarget",
                  R"({"name":"Cover","components":[{"type":"Image","fields":{"raycastTarget":false}}]})",
                  "Below/Target"},
        CoverCase{"GroupNotBlocking",
                  box("Cover", 0, 0, 200, 200, R"({"type":"CanvasGroup","fields":{"blocksRaycasts":false}})"),
                  "Below/Target"},
        CoverCase{
            "GroupNotBlockingAbove",
            R"({"name":"Group","components":[{"type":"CanvasGroup","fields":{"blocksRaycasts":false}}],"children":[)" +
                box("Cover", 0, 0, 200, 200) + "]}",
            "Below/Target"},
        CoverCase{
            "InnerGroupIgnoresParent",
            R"({"name":"Group","components":[{"type":"CanvasGroup","fields":{"blocksRaycasts":false}}],"children":[)" +
                box("Cover", 0, 0, 200, 200, R"({"type":"CanvasGroup","fields":{"ignoreParentGroups":true}})") + "]}",
            "Above/Group/Cover"},
        CoverCase{"GroupNotInteractableStillBlocks",
                  box("Cover", 0, 0, 200, 200, R"({"type":"CanvasGroup","fields":{"interactable":false}})"),
                  "Above/Cover"},
        CoverCase{"TransparentGroupStillBlocks",
                  box("Cover", 0, 0, 200, 200, R"({"type":"CanvasGroup","fields":{"alpha":0}})"), "Above/Cover"},
        CoverCase{"CanvasWithoutRaycaster", "!" + canvas("Above", 1, box("Cover", 0, 0, 200, 200), false),
                  "Below/Target"},
        CoverCase{
            "DisabledCanvas",
            R"(!{"name":"Above","components":[{"type":"Canvas","enabled":false,"fields":{"sortingOrder":1}},{"type":"GraphicRaycaster"}],"children":[)" +
                box("Cover", 0, 0, 200, 200) + "]}",
            "Below/Target"},
        CoverCase{"Elsewhere", box("Cover", 300, 0, 100, 100), "Below/Target"},
        CoverCase{
            "ScaledToNothing",
            R"({"name":"Cover","components":[{"type":"RectTransform","fields":{"sizeDelta":[200,200],"localScale":[0,0,1]}},{"type":"Image"}]})",
            "Below/Target"}),
    [](const auto& param) { return std::string(param.param.name); });

// The square's half diagonal is 50 times the square root of 2, about 70.7. Turned by 45 degrees it
// holds the points whose |x| + |y| is up to 70.7: 0 + 65 is inside, while 45 + 45 = 90 is not,
// though 45 is within the unturned half side of 50.
TEST_F(HitTestingTest, RotationTurnsTheTouchArea) {
  loadScene(
      R"({"objects":[)" +
      canvas(
          "C", 0,
          R"({"name":"Diamond","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,100],"localEulerAngles":[0,0,45]}},{"type":"Image"}]})") +
      "]}");
  EXPECT_EQ(hitPath(0, 65), "C/Diamond");  // a corner of the turned square points up
  EXPECT_EQ(hitPath(45, 45), "");          // the unturned square's corner is outside
}

class ButtonTouchTest : public HitTestingTest {
 protected:
  // The scene is loaded first because the handlers are attached to the buttons found in it. Play
  // and Other do not overlap: their centres are 300 units apart and each is 100 high. Layer is
  // anchored to all four corners of its canvas, so it covers both.
  void SetUp() override {
    loadScene(
        R"({"objects":[)" +
        canvas("Game", 0,
               box("Play", 0, 0, 200, 100, R"({"type":"Button"})") + "," +
                   box("Other", 0, 300, 200, 100, R"({"type":"Button"})")) +
        "," +
        canvas(
            "Gate", 32767,
            R"({"name":"Layer","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"Image","fields":{"color":[0,0,0,0.5]}},{"type":"Button","fields":{"transition":"None"}}]})") +
        "]}");
    connections.add(component<engine::Button>("Game/Play").onClick, [this] { ++playClicks; });
    connections.add(component<engine::Button>("Game/Other").onClick, [this] { ++otherClicks; });
    connections.add(component<engine::Button>("Gate/Layer").onClick, [this] { ++layerClicks; });
  }
  int playClicks = 0, otherClicks = 0, layerClicks = 0;
  // Declared after the counters its handlers write to, so it is destroyed before them.
  engine::ConnectionBag connections;
};

TEST_F(ButtonTouchTest, TheBlockingLayerSwallowsEveryTouchUntilItIsHidden) {
  tapOn("Game/Play");
  tap(5, 5);
  EXPECT_EQ(playClicks, 0);
  // Both taps went to the layer, the one aimed at Play included.
  EXPECT_EQ(layerClicks, 2);
  object("Gate/Layer").SetActive(false);
  tapOn("Game/Play");
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(layerClicks, 2);
}

TEST_F(ButtonTouchTest, NotInteractableButtonsIgnoreTouchesButStillSwallowThem) {
  object("Gate").SetActive(false);
  component<engine::Button>("Game/Play").setInteractable(false);
  tapOn("Game/Play");
  EXPECT_EQ(playClicks, 0);

  // The button's own flag is set back first, so that the refusal below can come from the group on
  // its parent alone.
  component<engine::Button>("Game/Play").setInteractable(true);
  auto group = object("Game").AddComponent<engine::CanvasGroup>();
  group->setInteractable(false);
  tapOn("Game/Play");
  EXPECT_EQ(playClicks, 0);
  group->setInteractable(true);
  tapOn("Game/Play");
  EXPECT_EQ(playClicks, 1);
}

TEST_F(ButtonTouchTest, AClickIsAReleaseOverTheButtonThatTookThePress) {
  object("Gate").SetActive(false);
  const auto play = *ui->screenPointOf(object("Game/Play"));
  const auto other = *ui->screenPointOf(object("Game/Other"));
  using Type = engine::InputEvent::Type;
  // Press and release are queued together and delivered in one frame. The release is over Other,
  // so neither button gets a click.
  ui->input().push(engine::InputEvent::pointer(Type::PointerDown, play));
  ui->input().push(engine::InputEvent::pointer(Type::PointerUp, other));
  frames(1);
  EXPECT_EQ(playClicks + otherClicks, 0);

  ui->input().push(engine::InputEvent::pointer(Type::PointerDown, play));
  // A frame runs between press and release this time, so that the pressed state can be seen.
  frames(1);
  EXPECT_TRUE(component<engine::Button>("Game/Play").isPressed());
  // Play is 200 wide and the press is at its centre, so 50 to the right is still within its half
  // width of 100. The release need not be at the point of the press.
  ui->input().push(engine::InputEvent::pointer(Type::PointerUp, {play.x + 50, play.y}));
  frames(1);
  EXPECT_EQ(playClicks, 1);
  EXPECT_FALSE(component<engine::Button>("Game/Play").isPressed());
}

TEST_F(ButtonTouchTest, TouchesHitTheSceneAsItIsWhenTheyAreDelivered) {
  // Shown between two frames, the layer takes the very next touch.
  object("Gate").SetActive(false);
  // This frame runs with the layer hidden. Touch targets remembered from it would send the tap to
  // Play.
  frames(1);
  object("Gate").SetActive(true);
  tapOn("Game/Play");
  EXPECT_EQ(playClicks, 0);
  EXPECT_EQ(layerClicks, 1);
}

}  // namespace
