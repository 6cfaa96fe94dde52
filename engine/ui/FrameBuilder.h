#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/math/Affine2.h"
#include "engine/math/Affine3.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class GameObject;
class World;

// Where an object was laid out: its rectangle in its own units and the map to screen pixels.
struct NodeGeometry {
  Affine2 toScreen;
  Rect rect;
};

// A graphic that takes touches, as laid out in the last frame.
struct HitTarget {
  std::weak_ptr<GameObject> object;
  Affine2 fromScreen;
  Rect rect;
};

// The layout pass and the collection of one frame. World-space objects (through the camera)
// come first, sorted by their sorting order; then the canvases by sorting order, each in
// hierarchy order (parents under children, earlier siblings under later ones). Inactive
// objects and disabled components are left out. Enabled layout groups arrange their children
// before those are placed.
class FrameBuilder {
 public:
  void build(World& world, ScreenSize size, DrawList& frame);

  // The topmost touch target under a screen point (y down), or null.
  GameObject* raycast(Vector2 screenPoint) const;
  // Touch targets in drawing order (the last one is on top).
  const std::vector<HitTarget>& hits() const { return hits_; }
  std::optional<NodeGeometry> geometryOf(const GameObject& object) const;

 private:
  struct Batch {
    int order;
    int seq;
    std::vector<DrawCommand> commands;
    std::vector<HitTarget> hits;
  };
  struct WorldItem {
    int order;
    int seq;
    std::vector<DrawCommand> commands;
  };
  struct Group {
    float alpha = 1.0f;
    bool blocks = true;
  };

  void visitWorld(GameObject& go, const Affine3& parent);
  void visitCanvasRoot(GameObject& go);
  void visitUi(GameObject& go, const NodeGeometry& parent, Group group, std::size_t batch, bool raycast, bool root);
  std::size_t newBatch(int order);

  ScreenSize size_;
  Affine2 worldToScreen_;
  int seq_ = 0;
  std::vector<Batch> batches_;
  std::vector<WorldItem> worldItems_;
  std::vector<HitTarget> hits_;
  struct Placed {
    NodeGeometry geometry;
    unsigned long long build = 0;
  };
  unsigned long long build_ = 0;
  std::unordered_map<int, Placed> geometry_;
};

}  // namespace engine
