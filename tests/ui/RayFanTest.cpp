#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/FrameBuilder.h"
#include "engine/ui/RayFan.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiFixture.h"

namespace {

using engine::Vector2;

// A fan of four rays, 10 wide and 100 long, about a point 100 units above the canvas centre
// (a canvas unit is a pixel here: the screen's middle is 270, 480, y down).
class RayFanTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    loadScene(
        R"({"objects":[)" +
        ui_testing::canvas(
            "C", 0,
            R"({"name":"Fan","components":[{"type":"RectTransform","fields":{"anchoredPosition":[0,100],"sizeDelta":[20,20]}},)"
            R"({"type":"RayFan","fields":{"rays":4,"raySize":[10,100],"color":[1,1,0,0.5]}}]})") +
        "]}");
  }
  engine::DrawList build() {
    builder.build(world(), renderer.size(), frame);
    return frame;
  }
  // Where ray `i`'s far end lies on the screen.
  static Vector2 farEnd(const engine::DrawList& frame, std::size_t i) {
    const auto& ray = std::get<engine::ShapeCommand>(frame.commands.at(i));
    return ray.toScreen.apply({ray.rect.x + ray.rect.width * 0.5f, ray.rect.y + ray.rect.height});
  }
  engine::FrameBuilder builder;
  engine::DrawList frame;
};

TEST_F(RayFanTest, RaysSpreadEvenlyFromTheMiddleInTheImagesColour) {
  const auto drawn = build();
  ASSERT_EQ(drawn.commands.size(), 4u);
  const Vector2 expected[4] = {{270, 280}, {170, 380}, {270, 480}, {370, 380}};  // up, left, down, right
  for (std::size_t i = 0; i < 4; ++i) {
    const Vector2 end = farEnd(drawn, i);
    EXPECT_NEAR(end.x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(end.y, expected[i].y, 1e-3) << i;
    EXPECT_EQ(std::get<engine::ShapeCommand>(drawn.commands[i]).color, (engine::Color{1, 1, 0, 0.5f}));
  }
}

TEST_F(RayFanTest, TurningTheFanLaysOutOnlyItsOwnObjectAndTurnsEveryRay) {
  build();
  object("C/Fan").GetComponent<engine::RectTransform>()->Rotate({0, 0, 90});
  const auto turned = build();
  // The canvas above it and the fan itself: no object per ray.
  EXPECT_EQ(builder.nodesRebuilt(), 2);
  ASSERT_EQ(turned.commands.size(), 4u);
  const Vector2 first = farEnd(turned, 0);  // was up, now left
  EXPECT_NEAR(first.x, 170, 1e-3);
  EXPECT_NEAR(first.y, 380, 1e-3);
}

TEST_F(RayFanTest, ACountChangeRedrawsAndNoRaysDrawNothing) {
  auto& fan = component<engine::RayFan>("C/Fan");
  fan.setRays(6);
  EXPECT_EQ(build().commands.size(), 6u);
  fan.setRays(-3);
  EXPECT_EQ(fan.rays(), 0);
  EXPECT_TRUE(build().commands.empty());
}

}  // namespace
