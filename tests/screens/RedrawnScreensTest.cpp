#include <gtest/gtest.h>

#include <string>

#include "engine/render/FrameRedraw.h"
#include "engine/render/SoftwareRasterizer.h"
#include "screens/ScreensFixture.h"

namespace {

// The window's way of drawing, only what changed since the last frame drawn, against a whole
// drawing of the same frame, over the shipped scene's screens: the menu with its glows turning,
// a setting toggled, a question, an answer, the ladder, another screen size.
class RedrawnScreensTest : public screens_testing::ScreensTest {
 protected:
  RedrawnScreensTest() : redraw(rasterizer) { redraw.setChecked(false); }

  // Brings the partial drawing up to the frame now on screen and compares it with a whole one.
  void expectWholeDrawing(const std::string& step, bool partial = true) {
    const auto frame = ui->buildFrame();
    const auto& damage = redraw.update(frame);
    long long area = 0;
    for (const auto& r : damage) area += r.area();
    const auto whole = rasterizer.draw(frame);
    EXPECT_EQ(engine::FirstPixelDifference(redraw.pixels(), whole), std::nullopt) << step;
    if (partial) {
      EXPECT_LT(area, static_cast<long long>(whole.width) * whole.height) << step;
    }
  }

  engine::SoftwareRasterizer rasterizer;
  engine::FrameRedraw redraw;
};

TEST_F(RedrawnScreensTest, PartialRedrawsMatchWholeDrawings) {
  advance(1);
  expectWholeDrawing("menu", false);
  for (int i = 0; i < 3; ++i) {
    frames(1);
    std::string what = "menu, glows turned ";  // appended: gcc 12 misreads a literal plus a temporary
    what.append(std::to_string(i + 1)).append(" frames");
    expectWholeDrawing(what);
  }
  click("MenuCanvas/MenuScreen/Settings/MusicToggle");
  frames(1);
  expectWholeDrawing("music toggled");
  startGame();
  expectWholeDrawing("game started", false);
  advance(1);
  expectWholeDrawing("question");
  // The menu's glow turns on under the question's opaque backdrop: nothing to draw.
  frames(1);
  redraw.update(ui->buildFrame());
  EXPECT_TRUE(redraw.update(ui->buildFrame()).empty());
  frames(1);
  EXPECT_TRUE(redraw.update(ui->buildFrame()).empty());
  climb();
  expectWholeDrawing("next question");
  click("GameCanvas/PanelGameplay/TopBar/LadderButton");
  frames(3);
  expectWholeDrawing("ladder opening", false);
  advance(1);
  expectWholeDrawing("ladder", false);
  resize(screens_testing::kScreenShapes[3]);
  expectWholeDrawing("landscape", false);
  frames(1);
  expectWholeDrawing("landscape, a frame later", false);
}

}  // namespace
