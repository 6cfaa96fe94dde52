/*
 * Checks that redrawing just the changed parts of a frame gives the same pixels as drawing all of
 * it. Each test passes a DrawList to FrameRedraw::update, changes a copy, gives it a new revision
 * and updates again. The returned rectangles tell how much was drawn, and the kept picture is
 * compared with a whole drawing by the same SoftwareRasterizer. The tests share one small scene,
 * whose commands they address by index, so its order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/FrameRedraw.h"
#include "engine/render/SoftwareRasterizer.h"

namespace {

using engine::Affine2;
using engine::DrawList;
using engine::ShapeCommand;
using engine::TextCommand;

constexpr int kWidth = 160, kHeight = 120;

// Builds a shape from its box on screen, turned about the centre of that box.
ShapeCommand shape(engine::Rect rect, engine::Color color, engine::ShapeKind kind = engine::ShapeKind::Rect,
                   float degrees = 0) {
  ShapeCommand s;
  // Read from right to left: the box's centre moves to the origin, the turn is applied, and the
  // centre moves to its place on screen. The ray {100, 20, 12, 70} thus turns about (106, 55).
  s.toScreen = Affine2::translation({rect.x + rect.width / 2, rect.y + rect.height / 2}) * Affine2::rotation(degrees) *
               Affine2::translation({-rect.width / 2, -rect.height / 2});
  s.rect = {0, 0, rect.width, rect.height};
  s.color = color;
  s.style.kind = kind;
  s.style.cornerRadius = 6;
  return s;
}

TextCommand text(const std::string& value, engine::Rect rect) {
  TextCommand t;
  // The text's own y axis points up, so it is flipped and its origin put at the bottom of the box.
  // For the label {20, 80, 40, 20}, local y 0 lands on screen row 100 and local y 20 on row 80.
  t.toScreen = Affine2::translation({rect.x, rect.y + rect.height}) * Affine2{1, 0, 0, -1, 0, 0};
  t.rect = {0, 0, rect.width, rect.height};
  t.text = value;
  t.fontSize = 14;
  t.color = engine::Color::white();
  t.wrap = false;
  return t;
}

// A small screen: a gradient backdrop, two overlapping translucent cards, a turned ray, a
// label whose text runs past its box.
DrawList scene() {
  // Commands are drawn in list order: 0 is the backdrop, 1 and 2 the cards, 3 the ray and 4 the
  // label. The changes below rely on these positions and on the types std::get expects there.
  DrawList frame{kWidth, kHeight, engine::Color::black(), {}};
  auto backdrop = shape({0, 0, kWidth, kHeight}, engine::Color::white());
  backdrop.style.gradient = engine::GradientDirection::Vertical;
  backdrop.style.from = engine::Color{0.1f, 0.2f, 0.6f, 1};
  backdrop.style.to = engine::Color{0.0f, 0.0f, 0.2f, 1};
  frame.commands.push_back(backdrop);
  frame.commands.push_back(shape({10, 10, 60, 40}, {1, 0.5f, 0, 0.6f}, engine::ShapeKind::RoundedRect));
  frame.commands.push_back(shape({40, 30, 60, 40}, {0, 1, 0.5f, 0.5f}, engine::ShapeKind::RoundedRect));
  frame.commands.push_back(shape({100, 20, 12, 70}, {1, 1, 0.3f, 0.4f}, engine::ShapeKind::RoundedRect, 30));
  frame.commands.push_back(text("Overflowing label text", {20, 80, 40, 20}));
  return frame;
}

struct Change {
  const char* name;
  std::function<void(DrawList&)> apply;
  bool partial;  // less than the whole picture is drawn again
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class FrameRedrawTest : public ::testing::TestWithParam<Change> {};

// Each change drawn over the last frame gives exactly the pixels of a whole drawing.
TEST_P(FrameRedrawTest, GivesThePixelsOfAWholeDrawing) {
  engine::SoftwareRasterizer rasterizer;
  engine::FrameRedraw redraw(rasterizer);
  redraw.setChecked(false);
  DrawList frame = scene();
  frame.revision = 1;
  ASSERT_EQ(redraw.update(frame).size(), 1u);  // the first frame is drawn whole
  DrawList next = frame;
  GetParam().apply(next);
  // A changed list gets a new revision; a repeated frame further down keeps its old one and draws
  // nothing.
  next.revision = 2;
  const auto damage = redraw.update(next);
  const auto whole = rasterizer.draw(next);
  EXPECT_EQ(engine::FirstPixelDifference(redraw.pixels(), whole), std::nullopt);
  // Sums the returned rectangles. A partial change must draw something but stay below half the
  // picture, 160 * 120 / 2 = 9600 pixels; for the other changes just the pixels are checked.
  long long area = 0;
  for (const auto& r : damage) area += r.area();
  if (GetParam().partial) {
    EXPECT_GT(area, 0);
    EXPECT_LT(area, static_cast<long long>(kWidth) * kHeight / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FrameRedraw, FrameRedrawTest,
    ::testing::Values(
        Change{"CardMoved", [](DrawList& f) { std::get<ShapeCommand>(f.commands[1]).toScreen.tx += 7; }, true},
        Change{"RayTurned",
               [](DrawList& f) {
                 // One degree more than in the scene, so the old and new outlines nearly coincide
                 // and both must be covered by what is redrawn.
                 f.commands[3] = shape({100, 20, 12, 70}, {1, 1, 0.3f, 0.4f}, engine::ShapeKind::RoundedRect, 31);
               },
               true},
        Change{"TextChanged",
               [](DrawList& f) { std::get<TextCommand>(f.commands[4]).text = "Other words, longer still"; }, true},
        Change{"CardAdded",
               [](DrawList& f) {
                 // Goes between the two cards, which shifts the later commands by one place
                 // without changing them.
                 f.commands.insert(f.commands.begin() + 2,
                                   shape({60, 60, 20, 20}, {1, 0, 0, 0.7f}, engine::ShapeKind::Ellipse));
               },
               true},
        Change{"CardRemoved", [](DrawList& f) { f.commands.erase(f.commands.begin() + 2); }, true},
        // Same commands, other order: the overlap of the two cards changes.
        Change{"CardsSwapped", [](DrawList& f) { std::swap(f.commands[1], f.commands[2]); }, true},
        Change{"BackdropRecoloured",
               [](DrawList& f) {
                 std::get<ShapeCommand>(f.commands[0]).style.to = engine::Color{0.3f, 0, 0, 1};
               },
               false},
        Change{"BackgroundChanged", [](DrawList& f) { f.background = engine::Color::white(); }, false},
        Change{"ManyScatteredChanges",
               [](DrawList& f) {
                 // Twelve dots along row 100, at x = 5, 17 and so on up to 137, all within the
                 // width of 160.
                 for (int i = 0; i < 12; ++i)
                   f.commands.push_back(shape({5.0f + 12 * i, 100, 6, 6}, {1, 1, 1, 0.8f}, engine::ShapeKind::Ellipse));
               },
               false}),
    [](const auto& param) { return std::string(param.param.name); });

// What changes under an opaque rectangle drawn later (a screen over the menu) shows nowhere.
TEST(FrameRedraw, ChangesUnderAnOpaqueCoverAreNotDrawnAgain) {
  engine::SoftwareRasterizer rasterizer;
  engine::FrameRedraw redraw(rasterizer);
  redraw.setChecked(false);
  DrawList frame = scene();
  // The cover's lower edge at 80.5 falls in the middle of a pixel row, so that row is not fully
  // hidden.
  frame.commands.push_back(shape({0, 0, 120, 80.5f}, {0.2f, 0.3f, 0.4f, 1}));
  frame.revision = 1;
  redraw.update(frame);
  DrawList hidden = frame;
  // The card spans x 10 to 70 and y 10 to 50; moved by 3 it still ends at 73, well within the
  // cover's 120 by 80.5.
  std::get<ShapeCommand>(hidden.commands[1]).toScreen.tx += 3;  // the first card, inside the cover
  hidden.revision = 2;
  EXPECT_TRUE(redraw.update(hidden).empty());
  EXPECT_EQ(engine::FirstPixelDifference(redraw.pixels(), rasterizer.draw(hidden)), std::nullopt);
  DrawList showing = hidden;
  std::get<ShapeCommand>(showing.commands[3]).color.a = 0.9f;     // the ray, beside the cover
  // The card's bottom goes from 70 to 90, past the cover's edge at 80.5, so a strip of it comes
  // into view.
  std::get<ShapeCommand>(showing.commands[2]).toScreen.ty += 20;  // the second card, out below it
  showing.revision = 3;
  EXPECT_EQ(redraw.update(showing).size(), 1u);  // the card and the ray overlap: one rectangle
  EXPECT_EQ(engine::FirstPixelDifference(redraw.pixels(), rasterizer.draw(showing)), std::nullopt);
}

TEST(FrameRedraw, ARepeatedFrameDrawsNothingAndASizeChangeDrawsAll) {
  engine::SoftwareRasterizer rasterizer;
  engine::FrameRedraw redraw(rasterizer);
  DrawList frame = scene();
  frame.revision = 5;
  redraw.update(frame);
  // The same list with the same revision leaves no damage.
  EXPECT_TRUE(redraw.update(frame).empty());
  DrawList bigger = frame;
  bigger.width = 200;
  bigger.revision = 6;
  const auto damage = redraw.update(bigger);
  ASSERT_EQ(damage.size(), 1u);
  // Only the width grew, yet the damage is the full new picture, not just the added strip of 40
  // columns.
  EXPECT_EQ(damage[0], (engine::PixelRect{0, 0, 200, kHeight}));
  EXPECT_EQ(engine::FirstPixelDifference(redraw.pixels(), rasterizer.draw(bigger)), std::nullopt);
}

}  // namespace
