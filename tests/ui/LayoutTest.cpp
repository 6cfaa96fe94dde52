/*
 * Loads small scenes written as JSON, runs frames over them and compares where rectangles end up,
 * in screen pixels, with places worked out by hand. Checks by path go through expectPixels to
 * pixels, which runs a frame before it reads the RectTransform, so a setter called just before has
 * taken effect. Unless a test sets another size, the screen is 540x960 with its middle at 270,
 * 480. The scale formula is also tried on a bare CanvasScaler, without a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiFixture.h"

namespace {

using ui_testing::box;
using ui_testing::canvas;

// A screen rectangle in pixels (x, y of the top-left corner, y down).
struct PixelRect {
  float x, y, w, h;
};

class LayoutTest : public ui_testing::UiTest {
 protected:
  // Runs a frame first, because the groups and the scaler do their work there; each call therefore
  // moves the scene on by a frame. The result is the upright box around the transformed rectangle.
  PixelRect pixels(const std::string& path) {
    frames(1);
    auto* rt = object(path).GetComponent<engine::RectTransform>().get();
    const engine::Rect r = rt->toScreen().bounds(rt->rect());
    return {r.x, r.y, r.width, r.height};
  }
  void expectPixels(const std::string& path, PixelRect expected) {
    const PixelRect r = pixels(path);
    EXPECT_NEAR(r.x, expected.x, 0.01f) << path;
    EXPECT_NEAR(r.y, expected.y, 0.01f) << path;
    EXPECT_NEAR(r.w, expected.w, 0.01f) << path;
    EXPECT_NEAR(r.h, expected.h, 0.01f) << path;
  }
  // Gives a comma-separated run of 120x50 boxes named A0, A1 and so on, for a children array; a
  // count of 0 gives an empty string. They share one position, so a distance between them comes
  // from the group.
  static std::string answers(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      if (i) out += ",";
      out += box(std::string("A").append(std::to_string(i)), 0, 0, 120, 50);
    }
    return out;
  }
};

TEST_F(LayoutTest, AnchorsPivotAndOffsetsPlaceRectanglesInTheirParent) {
  loadScene(
      R"({"objects":[)" +
      canvas(
          "C", 0,
          R"({"name":"Panel","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-40,-100]}}],"children":[
              {"name":"TopRight","components":[{"type":"RectTransform","fields":{"anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],"anchoredPosition":[-10,-10],"sizeDelta":[60,30]}}]},
              {"name":"BottomStrip","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,0],"pivot":[0.5,0],"sizeDelta":[0,80]}}]}
            ]})") +
      "]}");
  // The panel is the screen less 20 px left and right and 50 px top and bottom.
  expectPixels("C/Panel", {20, 50, 500, 860});
  // The panel's top right corner is at 520, 50. The pivot [1,1] puts the child's own top right
  // corner 10 px in from there, at 510, 60, and its width of 60 brings the left edge to 450.
  expectPixels("C/Panel/TopRight", {450, 60, 60, 30});
  // The anchors span the panel's 500 px and sizeDelta adds 0 to that. With the pivot on its lower
  // edge the strip rises from y 910, so its top is 910 - 80 = 830.
  expectPixels("C/Panel/BottomStrip", {20, 830, 500, 80});
}

TEST_F(LayoutTest, TheScalerFitsTheReferenceResolutionToTheScreen) {
  // Twice 540x960 in both directions, so the scale is 2 whichever side is matched: 100 units
  // become 200 px about the middle at 540, 960.
  renderer.setSize({1080, 1920});
  loadScene(
      R"({"objects":[{"name":"C","components":[{"type":"Canvas"},{"type":"CanvasScaler","fields":{"uiScaleMode":"ScaleWithScreenSize"}}],
              "children":[)" +
      box("B", 0, 0, 100, 100) + "]}]}");
  expectPixels("C/B", {440, 860, 200, 200});
  EXPECT_FLOAT_EQ(component<engine::Canvas>("C").scaleFactor(), 2.0f);

  auto& scaler = component<engine::CanvasScaler>("C");
  scaler.setUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
  scaler.setScaleFactor(1.5f);
  expectPixels("C/B", {465, 885, 150, 150});
}

struct ScaleCase {
  int width, height;
  float match;
  float expected;
};

TEST_F(LayoutTest, MatchWidthOrHeightBlendsGeometrically) {
  engine::CanvasScaler scaler;
  scaler.setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // The last case tells the blends apart: the ratios 2160/540 = 4 and 960/960 = 1 have the
  // geometric mean 2, where a plain average would give 2.5. On 1080x960, match 0 takes the width's
  // ratio 2 and match 1 the height's 1.
  for (const ScaleCase& c : std::vector<ScaleCase>{
           {540, 960, 0, 1}, {1080, 960, 0, 2}, {1080, 960, 1, 1}, {1080, 1920, 0.5f, 2}, {2160, 960, 0.5f, 2}}) {
    scaler.setMatchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler.computeScale(c.width, c.height, 160), c.expected, 1e-4f) << c.width << "x" << c.height;
  }
}

// Matching by the screen's shape: the width on screens narrower than the reference, the
// height on wider ones, so the whole 540x960 reference is always on screen and fills one side.
TEST_F(LayoutTest, MatchingByShapeKeepsTheWholeReferenceOnEveryScreen) {
  engine::CanvasScaler scaler;
  scaler.setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.setMatchWidthOrHeight(0.5f);  // ignored while matching by shape
  scaler.setMatchByShape(true);
  struct Case {
    int width, height;
    float expected;
  };
  // The smaller ratio wins: 768x1024 has 1.42 by width and 1.067 by height, so the height decides,
  // while 1080x2400 has 2 and 2.5, so the width does.
  for (const Case& c : std::vector<Case>{
           {540, 960, 1}, {1080, 2400, 2}, {1080, 2520, 2}, {768, 1024, 1024 / 960.0f}, {1280, 720, 0.75f}}) {
    const float scale = scaler.computeScale(c.width, c.height, 160);
    EXPECT_NEAR(scale, c.expected, 1e-4f) << c.width << "x" << c.height;
    EXPECT_GE(c.width / scale, 540 - 0.01f) << c.width << "x" << c.height;
    EXPECT_GE(c.height / scale, 960 - 0.01f) << c.width << "x" << c.height;
  }
}

TEST_F(LayoutTest, AVerticalGroupStacksChildrenInsideItsPaddingWithSpacing) {
  loadScene(R"({"objects":[)" +
            canvas("C", 0,
                   R"({"name":"Column","components":[{"type":"RectTransform","fields":{"sizeDelta":[300,400]}},
              {"type":"VerticalLayoutGroup","fields":{"padding":{"left":10,"right":20,"top":30,"bottom":0},"spacing":5,"childAlignment":"UpperCenter"}}],
              "children":[)" +
                       answers(3) + "]}") +
            "]}");
  // The column spans x 120..420, y 280..680; content starts 30 px down, centred in 270 px.
  expectPixels("C/Column/A0", {120 + 10 + 75, 310, 120, 50});
  expectPixels("C/Column/A1", {205, 365, 120, 50});
  expectPixels("C/Column/A2", {205, 420, 120, 50});
}

TEST_F(LayoutTest, AHorizontalGroupCanControlAndExpandItsChildren) {
  loadScene(
      R"({"objects":[)" +
      canvas(
          "C", 0,
          R"({"name":"Row","components":[{"type":"RectTransform","fields":{"sizeDelta":[400,100]}},
              {"type":"HorizontalLayoutGroup","fields":{"spacing":10,"childControlWidth":true,"childControlHeight":true,
               "childForceExpandWidth":true,"childForceExpandHeight":true}}],
              "children":[)" +
              answers(3) + "," +
              R"({"name":"Ignored","components":[{"type":"RectTransform","fields":{"sizeDelta":[10,10]}},{"type":"LayoutElement","fields":{"ignoreLayout":true}}]})" +
              "]}") +
      "]}");
  // 400 px less two gaps of 10, shared by three children.
  const float w = 380.0f / 3.0f;
  // The controlled children give up their own 120x50. The ignored one has no share and adds no
  // gap, or each width would be (400 - 30) / 4 = 92.5.
  expectPixels("C/Row/A0", {70, 430, w, 100});
  expectPixels("C/Row/A2", {70 + 2 * (w + 10), 430, w, 100});
  expectPixels("C/Row/Ignored", {265, 475, 10, 10});
}

TEST_F(LayoutTest, ADisabledGroupLeavesItsChildrenWhereTheyAre) {
  loadScene(R"({"objects":[)" +
            canvas("C", 0,
                   R"({"name":"Column","components":[{"type":"RectTransform","fields":{"sizeDelta":[300,400]}},
              {"type":"VerticalLayoutGroup","enabled":false}],"children":[)" +
                       answers(2) + "]}") +
            "]}");
  // Not arranged: both children sit where their own fields put them (the middle).
  expectPixels("C/Column/A0", {210, 455, 120, 50});
  expectPixels("C/Column/A1", {210, 455, 120, 50});
}

TEST_F(LayoutTest, AGroupEnabledForOneFrameArrangesOnceAndThenLetsChildrenMove) {
  loadScene(R"({"objects":[)" +
            canvas("C", 0,
                   R"({"name":"Column","components":[{"type":"RectTransform","fields":{"sizeDelta":[300,400]}},
              {"type":"VerticalLayoutGroup","enabled":false}],"children":[)" +
                       answers(2) + "]}") +
            "]}");
  auto& layout = component<engine::VerticalLayoutGroup>("C/Column");
  layout.setEnabled(true);
  // The group arranges during this frame; switched off before it, the group would leave both boxes
  // in the middle, as in the test above.
  frames(1);
  layout.setEnabled(false);
  expectPixels("C/Column/A1", {120, 330, 120, 50});
  // Free to be animated: a move sticks now that the group is off.
  auto* a1 = object("C/Column/A1").GetComponent<engine::RectTransform>().get();
  a1->setAnchoredPosition(a1->anchoredPosition() + engine::Vector2{300, 0});
  expectPixels("C/Column/A1", {420, 330, 120, 50});
  // Inactive children take no place.
  object("C/Column/A0").SetActive(false);
  // Enabled again, the group overwrites the move: x returns to 120, and A1 takes the first place
  // at y 280.
  layout.setEnabled(true);
  expectPixels("C/Column/A1", {120, 280, 120, 50});
}

}  // namespace
