/*
 * Checks that partly filled shapes cover the right area, first in rasterised pixels and then in
 * the draw command an Image produces. The pixel tests draw a white shape on black and sample
 * points inside and outside the expected area. Points are given with y upwards, and the drawing
 * transform and the sampling helper both flip them to the screen's direction. The Image test
 * covers the limits on the amount and the switch between filled and simple.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/Image.h"
#include "ui/UiFixture.h"

namespace {

using engine::FillMethod;
using engine::Vector2;

// One fill setting with points that must come out white and points that must stay black. Either
// list may be empty, as for a full or an absent fill.
struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  std::vector<Vector2> filled;  // points in the image's units, y up, 0..100
  std::vector<Vector2> empty;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// A white 100 x 100 image drawn on black, filled as the case says.
engine::PixelImage drawFilled(const FillCase& c, engine::ShapeKind kind = engine::ShapeKind::Rect) {
  engine::ShapeCommand shape;
  // Maps y to 100 - y, so the image's bottom edge lands on the screen's lower edge.
  shape.toScreen = {1, 0, 0, -1, 0, 100};  // y up in the image, down on the screen
  shape.rect = {0, 0, 100, 100};
  shape.color = engine::Color::white();
  shape.style.kind = kind;
  // Here the amount comes before the direction, the reverse of their order in FillCase.
  shape.fill = {true, c.method, c.origin, c.amount, c.clockwise};
  engine::DrawList frame{100, 100, engine::Color::black(), {shape}};
  engine::SoftwareRasterizer rasterizer;
  return rasterizer.draw(frame);
}

float brightness(const engine::PixelImage& image, Vector2 p) {
  // Undoes the flip: y = 95 reads row 5. Sample points need a y above 0, since 0 would give row
  // 100, one past the last. Red alone is enough because the picture holds only black, white and
  // greys.
  return image.colorAt(static_cast<int>(p.x), static_cast<int>(100 - p.y)).r;
}

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, OnlyTheFilledFractionIsDrawn) {
  const FillCase& c = GetParam();
  const auto image = drawFilled(c);
  // The limits of 0.95 and 0.05 reject a half covered pixel, so sample points keep a small
  // distance from the fill's edge.
  for (Vector2 p : c.filled)
    EXPECT_GT(brightness(image, p), 0.95f) << "(" << p.x << ", " << p.y << ") should be filled";
  for (Vector2 p : c.empty) EXPECT_LT(brightness(image, p), 0.05f) << "(" << p.x << ", " << p.y << ") should be empty";
}

// A quarter from the left ends at x = 25, hence the samples at 23 and 27; from the right it begins
// at 75. The full circle cases with origin 2 start at the top: half clockwise covers the right
// side, a quarter the upper right square, and anticlockwise the upper left. Half of Radial90
// covers the part above the diagonal from the bottom left corner, and half of Radial180 from the
// bottom edge covers the left side.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{
            "HorizontalFromLeft", FillMethod::Horizontal, 0, true, 0.25f, {{2, 50}, {23, 90}}, {{27, 50}, {90, 10}}},
        FillCase{
            "HorizontalFromRight", FillMethod::Horizontal, 1, true, 0.25f, {{77, 50}, {98, 5}}, {{73, 50}, {10, 10}}},
        FillCase{"VerticalFromBottom", FillMethod::Vertical, 0, true, 0.3f, {{50, 5}, {50, 28}}, {{50, 32}, {50, 95}}},
        FillCase{"Radial360HalfFromTopClockwise",
                 FillMethod::Radial360,
                 2,
                 true,
                 0.5f,
                 {{75, 50}, {60, 90}, {60, 10}},
                 {{25, 50}, {40, 90}, {40, 10}}},
        FillCase{"Radial360QuarterFromTopClockwise",
                 FillMethod::Radial360,
                 2,
                 true,
                 0.25f,
                 {{75, 75}},
                 {{75, 25}, {25, 75}, {25, 25}}},
        FillCase{"Radial360QuarterFromTopAnticlockwise",
                 FillMethod::Radial360,
                 2,
                 false,
                 0.25f,
                 {{25, 75}},
                 {{75, 75}, {25, 25}}},
        FillCase{"Radial90FromBottomLeftCorner",
                 FillMethod::Radial90,
                 0,
                 true,
                 0.5f,
                 {{20, 80}, {5, 90}},
                 {{80, 20}, {90, 5}}},
        FillCase{"Radial180FromBottomEdge",
                 FillMethod::Radial180,
                 0,
                 true,
                 0.5f,
                 {{20, 30}, {45, 90}},
                 {{80, 30}, {55, 90}}},
        FillCase{"Full", FillMethod::Radial360, 0, true, 1.0f, {{1, 1}, {50, 50}, {99, 99}}, {}},
        FillCase{"Nothing", FillMethod::Horizontal, 0, true, 0.0f, {}, {{1, 50}, {50, 50}}}),
    [](const auto& param) { return std::string(param.param.name); });

// The fill is complete, so whatever stays black here is due to the ring's shape and not to the
// amount. The corner point lies about 68 units from the centre, beyond the radius of 50.
TEST(FillShapeTest, ARingFillsOnlyItsBand) {
  const auto image = drawFilled({"Ring", FillMethod::Radial360, 0, true, 1.0f, {}, {}}, engine::ShapeKind::Ring);
  EXPECT_LT(brightness(image, {50, 50}), 0.05f);  // the hole
  EXPECT_GT(brightness(image, {50, 95}), 0.95f);  // the band, 10 units wide
  EXPECT_LT(brightness(image, {2, 2}), 0.05f);    // outside the circle
}

class ImageFillTest : public ui_testing::UiTest {};

TEST_F(ImageFillTest, AFilledImageKeepsItsAmountBetweenZeroAndOne) {
  loadScene(R"({"objects":[{"name":"C","components":[{"type":"Canvas"}],"children":[
    {"name":"Counter","components":[{"type":"RectTransform"},
      {"type":"Image","fields":{"type":"Filled","fillMethod":"Radial360","fillOrigin":2,"fillAmount":1.7}}]}]}]})");
  auto& image = component<engine::Image>("C/Counter");
  // The scene asks for 1.7, so the limit applies to loaded values as well as to the setter.
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
  image.setFillAmount(-0.5f);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
  image.setFillAmount(0.4f);
  // The command list is read only after a frame has been drawn with the new amount.
  frames(1);
  const auto& shape = std::get<engine::ShapeCommand>(renderer.lastFrame().commands.at(0));
  EXPECT_TRUE(shape.fill.enabled);
  EXPECT_EQ(shape.fill.method, FillMethod::Radial360);
  EXPECT_EQ(shape.fill.origin, 2);
  EXPECT_FLOAT_EQ(shape.fill.amount, 0.4f);
  image.setType(engine::Image::Type::Simple);
  frames(1);
  // The command is fetched anew from the latest frame. Switching to Simple turns the fill off
  // although the amount was left at 0.4.
  EXPECT_FALSE(std::get<engine::ShapeCommand>(renderer.lastFrame().commands.at(0)).fill.enabled);
}

}  // namespace
