#include "game/foundation/UIHelper.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Shape.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Velquiz {
namespace {

constexpr engine::Vector2 kWindowSize{500.0f, 300.0f};
constexpr float kFontSize = 40.0f;
constexpr float kShadeAlpha = 0.75f;

// The main camera's pixel size; the screen's when the scene has no camera.
engine::Vector2 cameraPixelSize() {
  if (const auto* camera = engine::Camera::main())
    return {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

}  // namespace

engine::Ref<engine::Canvas> UIHelper::CreateCanvas() {
  auto object = gameObject().world().CreateGameObject("UIHelperCanvas");
  object->AddComponent<engine::RectTransform>();
  auto canvas = object->AddComponent<engine::Canvas>();
  canvas->setRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  canvas->setWorldCamera(engine::Camera::main());
  canvas->setSortingOrder(SORTING_ORDER);
  auto scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->setReferenceResolution(cameraPixelSize());
  scaler->setMatchWidthOrHeight(0.0f);
  // A window that lets taps through to the game under it would not block anything.
  object->AddComponent<engine::GraphicRaycaster>();
  return canvas;
}

engine::Ref<engine::RectTransform> UIHelper::CreateRect(engine::GameObject& parent, float w, float h) {
  auto object = gameObject().world().CreateGameObject("UIHelperRect", &parent);
  auto rect = object->AddComponent<engine::RectTransform>();
  rect->setSizeDelta(w == -1.0f && h == -1.0f ? cameraPixelSize() : engine::Vector2{w, h});
  rect->setAnchoredPosition({0.0f, 0.0f});
  rect->setPivot({0.5f, 0.5f});
  return rect;
}

const std::string& UIHelper::spriteZero() {
  // Sprites here are named looks that scale to their rectangle: a plain white one stands for
  // the 1 x 1 white texture (its pivot and pixels per unit have nothing to act on).
  if (_sprZero.empty()) {
    _sprZero = "UIHelperZero";
    engine::ShapeStyle white;
    white.kind = engine::ShapeKind::Rect;
    engine::SpriteLibrary::define(_sprZero, white);
  }
  return _sprZero;
}

void UIHelper::ShowUnhideableWindow(std::string_view message) {
  auto canvas = CreateCanvas();
  engine::GameObject& root = canvas->gameObject();

  auto shade = CreateRect(root, -1.0f, -1.0f);
  auto shadeImage = shade->gameObject().AddComponent<engine::Image>();
  shadeImage->setSprite(spriteZero());
  shadeImage->setColor({0.0f, 0.0f, 0.0f, kShadeAlpha});

  auto box = CreateRect(root, kWindowSize.x, kWindowSize.y);
  box->gameObject().AddComponent<engine::Image>();

  auto label = CreateRect(box->gameObject(), kWindowSize.x, kWindowSize.y);
  // The engine's one font (DejaVu Sans) stands for the built-in Arial.
  auto text = label->gameObject().AddComponent<engine::Text>();
  text->setFontSize(kFontSize);
  text->setAlignment(engine::TextAnchor::MiddleCenter);
  text->setColor(engine::Color::black());
  text->setText(std::string(message));
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::UIHelper, "UIHelper")
