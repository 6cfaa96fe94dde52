#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Affine2.h"
#include "engine/math/Affine3.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class Drawable;
class GameObject;
class RectTransform;
class Transform;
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
//
// What each UI object drew is kept and used again while nothing in its subtree marked a change
// (GameObject::markDrawChanged, seen by its stamp) and what it inherits (its parent's rectangle, the groups'
// opacity) is the same. A change of the scene's structure, the screen, its density or the
// sprite library lays everything out again; when nothing at all changed the last frame stands.
// With VELQUIZ_CHECK_FRAMES=1 in the environment every build is compared with a full one, and
// a difference aborts naming the first command that differs (the test suite runs so).
// Where a kept frame first differs from a full build ("command 5: kept shape at ..., full
// ..."), or empty when the two are the same.
std::string FirstDifference(const DrawList& kept, const DrawList& full);

class FrameBuilder {
 public:
  FrameBuilder();
  ~FrameBuilder();
  FrameBuilder(const FrameBuilder&) = delete;
  FrameBuilder& operator=(const FrameBuilder&) = delete;

  void build(World& world, ScreenSize size, DrawList& frame);

  // The topmost touch target under a screen point (y down), or null.
  GameObject* raycast(Vector2 screenPoint) const;
  // Touch targets in drawing order (the last one is on top).
  const std::vector<HitTarget>& hits() const { return hits_; }
  // Where the last build placed an object; none when it was not laid out (inactive, hidden).
  std::optional<NodeGeometry> geometryOf(const GameObject& object) const;

  // Off: every build lays out and collects everything again.
  void setRetained(bool value) { retained_ = value; }
  // On: every build is compared with a full one (by default when VELQUIZ_CHECK_FRAMES=1).
  void setChecked(bool value) { checked_ = value; }
  // UI objects laid out again by the last build that did any work (tests, benchmarks).
  int nodesRebuilt() const { return nodesRebuilt_; }

 private:
  struct Group {
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
    bool operator==(const Group&) const = default;
  };
  // One UI object: what it inherited when last laid out, where it went, what it drew itself,
  // and (while no nested canvas is below it) the drawing of its whole subtree in order.
  struct Node {
    NodeGeometry parent;
    Group group;
    bool raycast = false;
    unsigned long long builtAt = 0;
    unsigned long long seenAt = 0;
    unsigned long long upTo = 0;  // the world's draw version its drawing reflects
    std::uint64_t version = 0;    // unique over all nodes; new whenever `own` is redone
    bool reusable = false;
    unsigned roles = 0;
    RectTransform* rectTransform = nullptr;
    NodeGeometry geometry;
    std::vector<DrawCommand> own;
    std::vector<HitTarget> ownHits;
    std::vector<const Node*> subtree;
  };
  struct Batch {
    int order;
    int seq;
    std::uint64_t version;  // new whenever its canvas is laid out again
    std::vector<const Node*> nodes;
  };
  // What one top-level canvas drew when it was last laid out.
  struct CanvasCache {
    const GameObject* root = nullptr;
    std::weak_ptr<GameObject> alive;
    std::vector<Batch> batches;
    unsigned long long builtAt = 0;
    unsigned long long upTo = 0;
  };
  // The world-space part of the scene as of the last full pass: objects that move what is
  // below them, draw, or hold a canvas, in hierarchy order.
  struct WorldEntry {
    int parent = -1;  // the nearest entry above with a transform
    const Transform* transform = nullptr;
    std::vector<Drawable*> drawables;
    GameObject* canvasRoot = nullptr;
    Affine3 world;
  };
  struct WorldItem {
    int order;
    int seq;
    std::vector<DrawCommand> commands;
  };
  // Where the last assembly put a batch or a node (its first command and touch target), so
  // that one unchanged and in the same place is not compared again.
  struct Placed {
    const void* what;
    std::uint64_t version;
    std::size_t at;
    std::size_t hitAt;
    std::size_t commands;
    std::size_t hits;
  };
  // What a build depends on besides the objects' own marks.
  struct Inputs {
    const World* world = nullptr;
    ScreenSize size;
    float dpi = 0;
    std::uint64_t sprites = 0;
    unsigned long long scene = ~0ull;
    bool operator==(const Inputs&) const = default;
  };

  void visitWorld(GameObject& go, const Affine3& parent, int parentEntry);
  void replayWorld();
  void drawWorld(const std::vector<Drawable*>& drawables, const Affine3& world);
  void visitCanvasRoot(GameObject& go);
  bool visitUi(GameObject& go, const NodeGeometry& parent, Group group, std::size_t batch, bool raycast, bool root);
  std::size_t newBatch(int order);
  CanvasCache& cacheFor(GameObject& root);
  void assemble(DrawList& frame);
  void forgetStale();
  void checkAgainstFullBuild(World& world, const DrawList& frame);

  bool retained_ = true;
  bool checked_;
  ScreenSize size_;
  Affine2 worldToScreen_;
  int seq_ = 0;
  std::vector<WorldEntry> worldPlan_;
  std::vector<WorldItem> worldItems_;
  std::vector<HitTarget> hits_;
  std::vector<std::unique_ptr<CanvasCache>> canvases_;
  CanvasCache* building_ = nullptr;  // the canvas being laid out
  std::vector<std::vector<const Node*>> spareNodeLists_;
  std::unordered_map<int, Node> nodes_;
  std::uint64_t versions_ = 0;
  bool rebuildAll_ = true;
  unsigned long long build_ = 0;
  unsigned long long fullBuild_ = 0;  // the last build that laid out everything
  std::vector<const Batch*> order_;
  std::vector<Placed> placedBatches_;
  std::vector<Placed> placedNodes_;
  std::size_t worldCommands_ = 0;
  Inputs inputs_;
  unsigned long long drawVersion_ = ~0ull;
  const DrawList* lastFrame_ = nullptr;
  std::uint64_t lastRevision_ = 0;
  int nodesRebuilt_ = 0;
  std::unique_ptr<FrameBuilder> checker_;
  DrawList checkFrame_;
};

}  // namespace engine
