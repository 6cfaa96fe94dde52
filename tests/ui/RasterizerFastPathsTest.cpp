/*
 * Checks that the quick ways of drawing give the same bytes as the slow, plain ones. One test
 * blends single pixels with BlendPlain and BlendPixel and compares the four bytes; the
 * parameterised one draws a whole shape twice, once with a fill that forces the distance path, and
 * looks for the first differing pixel. Equality is exact, so a rounding change on one side alone
 * can fail here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/FrameRedraw.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/SoftwareRasterizer.h"

namespace {

using engine::Color;

// The blend in lanes gives the bytes of the plain formula, over every byte below, for colours
// and opacities at and around the clamps (a gradient can overshoot 0..1 by rounding).
TEST(PixelBlendTest, TheLanesGiveThePlainBytesForEveryByteBelow) {
  const Color colours[] = {{1, 0.82f, 0.3f, 0.13f},
                           {0, 0, 0, 1},
                           {1, 1, 1, 1},
                           {0.5f, 0.25f, 0.75f, 0.5f},
                           {1.0001f, -0.0001f, 0.999f, 1.0f},
                           {0.2f, 0.4f, 0.6f, 0.0004f}};
  // The loop passes these in place of the colours' own alpha, which plays no part until the
  // gradient below. That makes 6 x 8 x 256 = 12288 blends.
  const float opacities[] = {1.0f, 0.5f, 0.13f, 0.06f, 1e-6f, 0.0f, -0.1f, 0.999999f};
  for (const Color& c : colours)
    for (const float a : opacities)
      for (int below = 0; below < 256; ++below) {
        const auto byte = static_cast<std::uint8_t>(below);
        // The channels start from different values, for 200 below: 200, 55, 200 and 100, so
        // neighbouring lanes that were swapped would show.
        std::uint8_t plain[4] = {byte, static_cast<std::uint8_t>(255 - byte), byte,
                                 static_cast<std::uint8_t>(below / 2)};
        std::uint8_t lanes[4] = {plain[0], plain[1], plain[2], plain[3]};
        engine::BlendPlain(plain, c.r, c.g, c.b, a);
        engine::BlendPixel(lanes, c.r, c.g, c.b, a);
        // The strings are built from a pointer range, so zero bytes are compared like the rest.
        // ASSERT leaves the test at the first mismatch rather than reporting thousands.
        ASSERT_EQ(std::string(plain, plain + 4), std::string(lanes, lanes + 4))
            << "colour " << c.toHex() << " at " << a << " over " << below;
      }
  // The gradient and the tint in lanes are Color::lerp and Color's product.
  const Color from{1, 1, 1, 0}, to{0.2f, 0.9f, 0.4f, 1}, tint{1, 0.82f, 0.3f, 0.13f};
  // A step of 1/16 is exact in binary, so t reaches 1.0 itself and both ends of the gradient are
  // among the 17 values.
  for (float t = 0; t <= 1.0f; t += 0.0625f) {
    const Color c = Color::lerp(from, to, t) * tint;
    const auto lanes =
        engine::ColorLanes::lerp(engine::ColorLanes(from), engine::ColorLanes(to), t) * engine::ColorLanes(tint);
    std::uint8_t plain[4] = {40, 90, 200, 255}, laned[4] = {40, 90, 200, 255};
    engine::BlendPlain(plain, c.r, c.g, c.b, c.a);
    engine::BlendPixel(laned, lanes, lanes.alpha());
    EXPECT_EQ(std::string(plain, plain + 4), std::string(laned, laned + 4)) << "t " << t;
  }
}

struct RunCase {
  const char* name;
  engine::ShapeKind kind;
  float width, height, cornerRadius, degrees, scale;
  bool gradient;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class RasterizerRunsTest : public testing::TestWithParam<RunCase> {};

// Rows well inside a shape skip its distance; a fill of the whole amount keeps every pixel on
// the distance path without changing its value, so the two drawings must match byte for byte.
TEST_P(RasterizerRunsTest, TheInsideRunsDrawWhatTheDistancesWould) {
  const RunCase& c = GetParam();
  engine::ShapeCommand shape;
  // Puts the shape's origin at the middle of the 240x260 picture, with y turned up. The origin is
  // not the rectangle's centre: it lies at 0.3 of the height, so the almost upright pill reaches
  // 0.7 x 250 x 0.8 = 140 px above y 130 and is cut by the picture's top edge.
  shape.toScreen = engine::Affine2::translation({120, 130}) * engine::Affine2::rotation(c.degrees) *
                   engine::Affine2{c.scale, 0, 0, -c.scale, 0, 0};
  shape.rect = {-c.width * 0.5f, -c.height * 0.3f, c.width, c.height};
  shape.color = {1, 0.82f, 0.3f, 0.6f};
  shape.style.kind = c.kind;
  shape.style.cornerRadius = c.cornerRadius;
  if (c.gradient) {
    shape.style.gradient = engine::GradientDirection::Vertical;
    shape.style.from = {1, 1, 1, 0};
    shape.style.to = {0.3f, 0.6f, 1, 1};
  }
  // Copied once the other fields are set, so that the fill is the sole difference between the two
  // commands.
  engine::ShapeCommand everyPixel = shape;
  everyPixel.fill = {true, engine::FillMethod::Horizontal, 0, 1.0f, true};
  engine::SoftwareRasterizer rasterizer;
  const Color below{0.1f, 0.3f, 0.2f, 1};
  const auto fast = rasterizer.draw(engine::DrawList{240, 260, below, {shape}});
  const auto slow = rasterizer.draw(engine::DrawList{240, 260, below, {everyPixel}});
  const auto difference = engine::FirstPixelDifference(fast, slow);
  // The streamed part is evaluated only when the check fails, which is when the optional holds a
  // value to dereference.
  EXPECT_FALSE(difference) << *difference;
  // Something was drawn: the case is not empty.
  EXPECT_FALSE(engine::FirstPixelDifference(fast, rasterizer.draw(engine::DrawList{240, 260, below, {}})) ==
               std::nullopt);
}

// The shapes range over turned and upright edges, a radius above half the width (23 against 22), a
// bar whose radius is half its height, and scales up to 5. The names become test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RasterizerRunsTest,
    testing::Values(RunCase{"PillRayTurned", engine::ShapeKind::RoundedRect, 44, 250, 23, 17.3f, 0.8f, true},
                    RunCase{"PillRayAlmostUpright", engine::ShapeKind::RoundedRect, 44, 250, 23, 0.13f, 0.8f, true},
                    RunCase{"PillRayQuarterTurn", engine::ShapeKind::RoundedRect, 44, 250, 23, 90, 0.8f, false},
                    RunCase{"RoundedCardTurned", engine::ShapeKind::RoundedRect, 160, 90, 12, 33, 1.0f, false},
                    RunCase{"RoundedCardUpright", engine::ShapeKind::RoundedRect, 160, 90, 12, 0, 1.0f, true},
                    RunCase{"CornerSmallerThanTheMargin", engine::ShapeKind::RoundedRect, 100, 60, 1, 21, 1.0f, false},
                    RunCase{"ThinRoundedBar", engine::ShapeKind::RoundedRect, 200, 4, 2, 12, 1.0f, false},
                    RunCase{"SmallAndScaledUp", engine::ShapeKind::RoundedRect, 20, 30, 6, 47, 5.0f, true},
                    RunCase{"RectTurned", engine::ShapeKind::Rect, 120, 70, 0, 29, 1.0f, true},
                    RunCase{"Circle", engine::ShapeKind::Ellipse, 180, 180, 0, 0, 1.0f, false},
                    RunCase{"SmallCircle", engine::ShapeKind::Ellipse, 7, 7, 0, 0, 3.0f, false}),
    [](const testing::TestParamInfo<RunCase>& p) { return std::string(p.param.name); });

}  // namespace
