#include "engine/ui/FrameBuilder.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/render/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

template <typename T>
T* enabledComponent(const GameObject& go) {
  return go.enabledComponent<T>();
}

constexpr Rect kUnitSquare{-0.5f, -0.5f, 1.0f, 1.0f};

// What a component class means to the layout pass, found once per class.
enum Role : unsigned {
  kKnown = 1u << 0,
  kRectTransform = 1u << 1,
  kCanvas = 1u << 2,
  kCanvasGroup = 1u << 3,
  kLayoutGroup = 1u << 4,
  kSelectable = 1u << 5,
  kDrawable = 1u << 6,
};

unsigned rolesOf(Component& c) {
  static std::vector<unsigned> bySlot;  // the layout pass runs on the main thread only
  const auto slot = static_cast<std::size_t>(c.typeSlot());
  if (slot >= bySlot.size()) bySlot.resize(slot + 1, 0);
  unsigned& roles = bySlot[slot];
  if (!roles) {
    roles = kKnown;
    if (component_cast<RectTransform>(&c)) roles |= kRectTransform;
    if (component_cast<Canvas>(&c)) roles |= kCanvas;
    if (component_cast<CanvasGroup>(&c)) roles |= kCanvasGroup;
    if (component_cast<LayoutGroup>(&c)) roles |= kLayoutGroup;
    if (component_cast<Selectable>(&c)) roles |= kSelectable;
    if (component_cast<Drawable>(&c)) roles |= kDrawable;
  }
  return roles;
}

unsigned rolesOf(const GameObject& go) {
  unsigned roles = 0;
  for (const auto& c : go.components()) roles |= rolesOf(*c);
  return roles;
}

}  // namespace

void FrameBuilder::build(World& world, ScreenSize size, DrawList& frame) {
  size_ = size;
  seq_ = 0;
  batches_.clear();
  worldItems_.clear();
  hits_.clear();
  // Entries are kept from frame to frame (no allocation per object); the stamp tells which
  // were laid out by this build.
  ++build_;
  if (geometry_.size() > 4096) geometry_.clear();  // objects come and go: forget the stale
  Screen::setSize(size.width, size.height);

  const Camera* camera = world.FindObjectOfType<Camera>().get();
  frame.width = size.width;
  frame.height = size.height;
  frame.background = camera ? camera->backgroundColor() : Camera::defaultBackground();
  frame.commands.clear();
  worldToScreen_ = Camera::worldToScreen(camera, size.width, size.height);

  const auto& roots = world.roots();
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const auto root = roots[i];
    if (!root->destroyed()) visitWorld(*root, Affine3::identity());
  }

  std::stable_sort(worldItems_.begin(), worldItems_.end(),
                   [](const auto& a, const auto& b) { return a.order < b.order; });
  for (auto& item : worldItems_)
    for (auto& command : item.commands) frame.commands.push_back(std::move(command));
  std::stable_sort(batches_.begin(), batches_.end(),
                   [](const auto& a, const auto& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
  for (auto& batch : batches_) {
    for (auto& command : batch.commands) frame.commands.push_back(std::move(command));
    for (auto& hit : batch.hits) hits_.push_back(std::move(hit));
  }
  batches_.clear();
  worldItems_.clear();
}

std::size_t FrameBuilder::newBatch(int order) {
  batches_.push_back({order, seq_++, {}, {}});
  return batches_.size() - 1;
}

void FrameBuilder::visitWorld(GameObject& go, const Affine3& parent) {
  if (!go.activeSelf() || go.destroyed()) return;
  if (enabledComponent<Canvas>(go)) {
    visitCanvasRoot(go);
    return;
  }
  if (go.hasComponent<Canvas>()) return;  // a disabled canvas hides all it holds
  Affine3 world = parent;
  if (const Transform* t = TransformOf(go)) world = parent * t->localMatrix();
  const Affine2 toScreen = worldToScreen_ * world.toAffine2();
  geometry_[go.GetInstanceID()] = {{toScreen, kUnitSquare}, build_};
  for (const auto& c : go.components()) {
    if (!c->enabled() || c->destroyed()) continue;
    // UI graphics draw only on a canvas.
    if (component_cast<Graphic>(c.get())) continue;
    if (auto* drawable = component_cast<Drawable>(c.get())) {
      WorldItem item{drawable->sortingOrder(), seq_++, {}};
      drawable->draw({toScreen, kUnitSquare, 1.0f, &item.commands});
      if (!item.commands.empty()) worldItems_.push_back(std::move(item));
    }
  }
  const auto& children = go.children();
  for (std::size_t i = 0; i < children.size(); ++i) visitWorld(*children[i], world);
}

void FrameBuilder::visitCanvasRoot(GameObject& go) {
  Canvas* canvas = enabledComponent<Canvas>(go);
  const CanvasScaler* scaler = enabledComponent<CanvasScaler>(go);
  const float scale = scaler ? scaler->computeScale(size_.width, size_.height, Screen::dpi()) : 1.0f;
  canvas->setScaleFactor(scale);
  const float w = static_cast<float>(size_.width) / scale;
  const float h = static_cast<float>(size_.height) / scale;
  // Canvas units have y up with the origin in the middle of the screen.
  const NodeGeometry geometry{{scale, 0, 0, -scale, size_.width * 0.5f, size_.height * 0.5f},
                              {-w * 0.5f, -h * 0.5f, w, h}};
  const std::size_t batch = newBatch(canvas->sortingOrder());
  visitUi(go, geometry, Group{}, batch, enabledComponent<GraphicRaycaster>(go) != nullptr, true);
}

void FrameBuilder::visitUi(GameObject& go, const NodeGeometry& parent, Group group, std::size_t batch, bool raycast,
                           bool root) {
  if (!go.activeSelf() || go.destroyed()) return;
  const unsigned roles = rolesOf(go);
  NodeGeometry g = parent;
  RectTransform* rt = roles & kRectTransform ? RectTransformOf(go) : nullptr;
  if (!root && rt) g = {parent.toScreen * rt->localToParent(parent.rect), rt->rectIn(parent.rect)};
  if (rt) rt->setComputed(g.rect, g.toScreen);
  geometry_[go.GetInstanceID()] = {g, build_};

  if (!root && (roles & kCanvas)) {
    if (!enabledComponent<Canvas>(go) && go.hasComponent<Canvas>()) return;  // hidden with its canvas
    if (Canvas* nested = enabledComponent<Canvas>(go)) {
      // A canvas inside a canvas takes touches through its own raycaster.
      raycast = enabledComponent<GraphicRaycaster>(go) != nullptr;
      nested->setScaleFactor(parent.toScreen.scaleFactor());
      if (nested->overrideSorting()) batch = newBatch(nested->sortingOrder());
    }
  }
  for (const auto& c : go.components()) {
    if (!(roles & kCanvasGroup)) break;
    if (!c->enabled() || c->destroyed()) continue;
    if (auto* cg = component_cast<CanvasGroup>(c.get())) {
      if (cg->ignoreParentGroups()) {
        group = {cg->alpha(), cg->blocksRaycasts()};
      } else {
        group.alpha *= cg->alpha();
        group.blocks = group.blocks && cg->blocksRaycasts();
      }
    }
  }
  for (const auto& c : go.components()) {
    if (!(roles & (kLayoutGroup | kSelectable))) break;
    if (!c->enabled() || c->destroyed()) continue;
    if (auto* layout = component_cast<LayoutGroup>(c.get())) layout->arrange(g.rect);
    if (auto* selectable = component_cast<Selectable>(c.get())) selectable->applyTransition();
  }
  for (const auto& c : go.components()) {
    if (!(roles & kDrawable)) break;
    if (!c->enabled() || c->destroyed()) continue;
    auto* drawable = component_cast<Drawable>(c.get());
    if (!drawable) continue;
    drawable->draw({g.toScreen, g.rect, group.alpha, &batches_[batch].commands});
    auto* graphic = component_cast<Graphic>(c.get());
    if (graphic && graphic->raycastTarget() && group.blocks && raycast)
      if (auto inverse = g.toScreen.inverse()) batches_[batch].hits.push_back({go.weak_from_this(), *inverse, g.rect});
  }
  const auto& children = go.children();
  for (std::size_t i = 0; i < children.size(); ++i) visitUi(*children[i], g, group, batch, raycast, false);
}

GameObject* FrameBuilder::raycast(Vector2 screenPoint) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    auto object = it->object.lock();
    if (!object || object->destroyed() || !object->activeInHierarchy()) continue;
    if (it->rect.contains(it->fromScreen.apply(screenPoint))) return object.get();
  }
  return nullptr;
}

std::optional<NodeGeometry> FrameBuilder::geometryOf(const GameObject& object) const {
  if (auto it = geometry_.find(object.GetInstanceID()); it != geometry_.end() && it->second.build == build_)
    return it->second.geometry;
  return std::nullopt;
}

}  // namespace engine
