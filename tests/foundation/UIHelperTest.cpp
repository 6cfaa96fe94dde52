/*
 * Sets up a headless world with a 540 by 960 screen, a main camera and a helper component, then
 * checks the canvas, rects, sprite and blocking window that the helper makes. Three tests read
 * component and sprite properties; the window test also attaches a UI runtime, lets time pass and
 * reads tap targets and rendered pixels. Renderer and screen have the same size, so layout
 * positions can be used directly as pixel positions.
 */
#include "game/foundation/UIHelper.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Shape.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiRuntime.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::UIHelper;

class UIHelperTest : public testing_support::HeadlessWorldTest {
 protected:
  UIHelperTest() : renderer({540, 960}) {
    engine::Screen::setSize(540, 960);
    auto cameraObject = world().CreateGameObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>().get();
    helper = world().CreateGameObject("Helper")->AddComponent<UIHelper>().get();
  }
  // The UI runtime is dropped before the screen size is reset, so it never runs against a
  // different size. The world and the renderer it was built from both outlive it.
  ~UIHelperTest() override {
    ui.reset();
    engine::Screen::reset();
  }

  engine::SoftwareRenderer renderer;
  std::unique_ptr<engine::UiRuntime> ui;
  // Non-owning pointers to components that belong to objects in the world; neither is deleted
  // here.
  engine::Camera* camera = nullptr;
  UIHelper* helper = nullptr;
};

TEST_F(UIHelperTest, TheCanvasIsAnOverlayOnTheMainCameraScaledFromItsPixelSize) {
  auto canvas = helper->CreateCanvas();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->gameObject().parent(), nullptr) << "a root object of its own";
  EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas->worldCamera(), camera);
  EXPECT_EQ(canvas->sortingOrder(), 90);
  auto scaler = canvas->gameObject().GetComponent<engine::CanvasScaler>();
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution(), (engine::Vector2{540.0f, 960.0f}));
  EXPECT_EQ(scaler->matchWidthOrHeight(), 0.0f);
}

TEST_F(UIHelperTest, ARectIsACentredChildOfItsSizeOrOfTheCamerasWhenBothAreMinusOne) {
  auto canvas = helper->CreateCanvas();
  struct Case {
    float w, h;
    engine::Vector2 size;
  };
  // Only the pair -1, -1 asks for the camera's size. A single -1 is taken literally, so -1 by 50
  // gives a size delta of (-1, 50).
  for (const Case& c : {Case{200.0f, 100.0f, {200.0f, 100.0f}}, Case{-1.0f, -1.0f, {540.0f, 960.0f}},
                        Case{-1.0f, 50.0f, {-1.0f, 50.0f}}}) {
    auto rect = helper->CreateRect(canvas->gameObject(), c.w, c.h);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->gameObject().parent(), &canvas->gameObject());
    EXPECT_EQ(rect->sizeDelta(), c.size) << c.w << " x " << c.h;
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{0.0f, 0.0f}));
    EXPECT_EQ(rect->pivot(), (engine::Vector2{0.5f, 0.5f}));
  }
}

TEST_F(UIHelperTest, TheZeroSpriteIsAPlainWhiteRectangleMadeOnce) {
  EXPECT_TRUE(helper->_sprZero.empty());
  const std::string first = helper->spriteZero();
  ASSERT_FALSE(first.empty());
  // An equal name alone would not show that the sprite was reused, so the library's generation is
  // compared around the second call as well.
  const auto generation = engine::SpriteLibrary::generation();
  EXPECT_EQ(helper->spriteZero(), first);
  EXPECT_EQ(engine::SpriteLibrary::generation(), generation) << "not made again";
  const auto& style = engine::SpriteLibrary::get(first);
  EXPECT_EQ(style.kind, engine::ShapeKind::Rect);
  EXPECT_EQ(style.from, engine::Color::white());
  EXPECT_EQ(style.borderWidth, 0.0f);
}

// The window covers the game: a shade over everything, the box with the message in the
// middle, and a tap on a button under it reaches nothing; frames later it is still there.
TEST_F(UIHelperTest, TheWindowCoversTheGameAndStaysUp) {
  // A red button as large as the screen lies under the window, so a point the window fails to
  // cover would both show red and take the tap.
  auto gameCanvas = world().CreateGameObject("GameCanvas");
  gameCanvas->AddComponent<engine::RectTransform>();
  gameCanvas->AddComponent<engine::Canvas>()->setRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  gameCanvas->AddComponent<engine::GraphicRaycaster>();
  auto button = world().CreateGameObject("Button", gameCanvas.get());
  button->AddComponent<engine::RectTransform>()->setSizeDelta({540.0f, 960.0f});
  button->AddComponent<engine::Image>()->setColor({1.0f, 0.0f, 0.0f, 1.0f});
  button->AddComponent<engine::Button>();

  ui = std::make_unique<engine::UiRuntime>(world(), renderer);
  helper->ShowUnhideableWindow("Please update the game");
  advance(1.0);

  EXPECT_NE(ui->tapTargetAt({20.0f, 20.0f}), button.get()) << "the shade takes the tap";
  EXPECT_NE(ui->tapTargetAt({270.0f, 480.0f}), button.get());
  const auto frame = ui->capture();
  ASSERT_TRUE(frame);
  // Red under a 0.75 black shade: a quarter of the red left.
  const auto* corner = frame->pixel(20, 20);
  // 255 × 0.25 is 63.75; the tolerance of 3 leaves room for rounding in the blend.
  EXPECT_NEAR(corner[0], 64, 3);
  EXPECT_NEAR(corner[1], 0, 3);
  // The box is white around the black text.
  const auto* boxEdge = frame->pixel(270 - 240, 480 - 140);
  EXPECT_GT(boxEdge[0], 250);
  EXPECT_GT(boxEdge[1], 250);
  int dark = 0;
  // The scan starts at the column just found white, because shaded red outside the box is about 64
  // and would count as dark too.
  for (int x = 30; x < 510; ++x)
    if (frame->pixel(x, 480)[0] < 80) ++dark;
  EXPECT_GT(dark, 10) << "the message's letters";

  auto window = world().Find("UIHelperCanvas");
  ASSERT_TRUE(window);
  const auto* text = engine::FindText(*window);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Please update the game");
  EXPECT_EQ(text->fontSize(), 40.0f);
}

}  // namespace
