/*
 * Builds the backing strip for the banner and keeps its visibility in step with the ads manager.
 * Start launches a routine that waits for the manager to be initialized and then calls Create
 * once. Create publishes the finished canvas through _panel; until then Update finds no panel and
 * does nothing. Afterwards Update polls the manager and switches the whole canvas on or off.
 */
#include "game/ads/BannerOverlay.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/BannerAdUnit.h"

ENGINE_REGISTER_COMPONENT(AdNetworks::BannerOverlay, "BannerOverlay")

namespace AdNetworks {

// Scales with the screen density: 160 dpi gives about 50 pixels and 320 dpi about 100.
float BannerOverlay::BannerHeight() { return engine::Screen::dpi() / 3.2026143f; }

void BannerOverlay::Start() { StartCoroutine(BuildWhenReady(selfRef<BannerOverlay>())); }

engine::Routine BannerOverlay::BuildWhenReady(engine::Ref<BannerOverlay> self) {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  for (;;) {
    // The component can be destroyed while the routine is suspended, so the reference is tested
    // after a wait and before anything uses self.
    if (!self) co_return;
    AdNetworksManager* manager = AdNetworksManager::instance();
    if (manager && manager->IsInitialized()) break;
    co_await engine::NextFrame{};
  }
  self->Create();
}

void BannerOverlay::Create() {
  AdNetworksManager* manager = AdNetworksManager::instance();
  auto banner = manager ? manager->banner() : nullptr;
  // The edge is read once, here: a later change of adPosition does not move the strip. Without a
  // banner unit the strip goes to the bottom.
  const bool top = banner && banner->adPosition == BannerAdUnit::Position::Top;
  engine::Log::log("BannerOVerlay");
  gameObject().setName("[_] BannerOverlay");
  auto& world = gameObject().world();

  auto canvasObject = world.CreateGameObject("BannerOverlayCanvas", &gameObject());
  canvasObject->AddComponent<engine::RectTransform>()->stretchToParent();
  auto canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->setRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  canvas->setOverrideSorting(true);
  canvas->setSortingOrder(SORTING_ORDER);
  auto scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
  scaler->setReferencePixelsPerUnit(100.0f);
  scaler->setReferenceResolution(
      {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});

  auto image = world.CreateGameObject("ImageBannerOverlay", canvasObject.get());
  auto rect = image->AddComponent<engine::RectTransform>();
  // Anchors and pivot share this edge, so the strip grows inwards from it. The anchors span 0 to 1
  // horizontally, which makes a width delta of 0 mean full screen width.
  const float edge = top ? 1.0f : 0.0f;
  rect->setAnchorMin({0.0f, edge});
  rect->setAnchorMax({1.0f, edge});
  rect->setPivot({0.5f, edge});
  rect->setAnchoredPosition({0.0f, 0.0f});
  rect->setSizeDelta({0.0f, BannerHeight()});
  auto graphic = image->AddComponent<engine::Image>();
  graphic->setColor({0.0f, 0.0f, 0.0f, 0.7f});
  // Keeps the strip from catching touches meant for the UI below it.
  graphic->setRaycastTarget(false);
  _panel = canvasObject;
}

void BannerOverlay::Update() {
  timer += engine::Time::deltaTime();
  // Polls about four times a second instead of every frame, so the strip may follow the banner
  // slightly late.
  if (timer < 0.25f) return;
  timer = 0.0f;
  engine::GameObject* panel = _panel.get();
  AdNetworksManager* manager = AdNetworksManager::instance();
  if (!panel || !manager) return;
  if (!manager->IsShowBannerOverlayAlways()) {
    const bool showing = manager->IsBannerShowing();
    if (panel->activeSelf() != showing) panel->SetActive(showing);
  } else if (!panel->activeSelf()) {
    panel->SetActive(true);
  }
}

}  // namespace AdNetworks
