#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/window/SdlWindow.h"
#include "support/Sanitizers.h"

namespace {

// SDL's off-screen video driver stands in for a display; its software renderer needs no GPU
// driver (whose libraries keep memory until the process ends).
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
  }
  void TearDown() override {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_RENDER_DRIVER");
  }
  // The off-screen window, or null with the reason to skip.
  static std::unique_ptr<engine::SdlWindow> openWindow(std::string& why) {
#ifdef VELQUIZ_UNDER_ASAN
    // The off-screen driver loads the system's EGL libraries, which keep memory until exit.
    why = "not under the leak checker";
    return nullptr;
#else
    std::string error;
    auto window = engine::SdlWindow::open("Velquiz", {540, 960}, error);
    if (!window) why = "no off-screen video driver: " + error;
    return window;
#endif
  }
};

TEST_F(WindowTest, TheWindowOpensPortraitAndShowsFrames) {
  std::string why;
  auto window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  EXPECT_EQ(window->size(), (engine::ScreenSize{540, 960}));
  engine::ShapeCommand shape;
  shape.toScreen = engine::Affine2::identity();
  shape.rect = {0, 0, 540, 480};
  shape.color = engine::Color::red();
  const engine::DrawList frame{540, 960, engine::Color::black(), {shape}};
  window->present(frame);
  window->present(frame);
  auto pixels = window->rasterize(frame);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->colorAt(10, 10), engine::Color::red());
  EXPECT_EQ(pixels->colorAt(10, 900), engine::Color::black());
}

// Only a changed frame (or any frame once the window was exposed) goes to the display, and of a
// changed frame only what changed.
TEST_F(WindowTest, FramesAreShownWhenTheyChangeOrTheWindowWasExposed) {
  std::string why;
  auto window = openWindow(why);
  if (!window) GTEST_SKIP() << why;
  engine::ShapeCommand shape;
  shape.toScreen = engine::Affine2::identity();
  shape.rect = {10, 10, 50, 50};
  shape.color = engine::Color::red();
  engine::DrawList frame{540, 960, engine::Color::black(), {shape}};
  frame.revision = 1;
  window->present(frame);
  EXPECT_EQ(window->framesShown(), 1);
  EXPECT_EQ(window->pixelsDrawn(), 540 * 960);
  window->present(frame);
  EXPECT_EQ(window->framesShown(), 1);
  window->expose();
  window->present(frame);
  EXPECT_EQ(window->framesShown(), 2);
  std::get<engine::ShapeCommand>(frame.commands[0]).color = engine::Color::white();
  frame.revision = 2;
  window->present(frame);
  EXPECT_EQ(window->framesShown(), 3);
  EXPECT_EQ(window->pixelsDrawn(), 2 * 540 * 960 + 52 * 52);  // the square and a pixel around it
}

TEST_F(WindowTest, WithoutADisplayTheWindowDoesNotOpen) {
  ::unsetenv("SDL_VIDEODRIVER");
  // The pointer later tells whether the variable was set at all. The text is copied now, because
  // unsetenv may make what getenv returned invalid.
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedWayland = wayland ? wayland : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::string error;
  // EXPECT and not ASSERT, so a failure still reaches the lines that restore the variables.
  EXPECT_EQ(engine::SdlWindow::open("Velquiz", {540, 960}, error), nullptr);
  EXPECT_EQ(error, "no display: DISPLAY and WAYLAND_DISPLAY are not set");
  // A variable that was not set stays unset, which is not the same as being empty.
  if (display) ::setenv("DISPLAY", saved.c_str(), 1);
  if (wayland) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
