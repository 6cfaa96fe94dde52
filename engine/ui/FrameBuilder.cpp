/*
 * Builds one frame's draw list and touch targets from a world, redoing as little as it can.
 * Control runs from build through either a full world walk or a replay of the recorded plan, into
 * the canvases, and ends in assemble, which sorts the results and writes them over the last frame.
 * Two counters tie the passes together: the world's draw version, compared with objects' stamps,
 * tells whether kept drawing is still current, and versions_ gives redone nodes and batches fresh
 * numbers so that assemble can skip the rest. Batches point at entries of nodes_, so stale nodes
 * may be dropped only when no batch still lists them. The layout state is shared and unlocked, so
 * one builder serves one thread.
 */
#include "engine/ui/FrameBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/render/Shape.h"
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

// The rectangle given to world-space drawables: x and y run from -0.5 to 0.5 around the object's
// origin, so its size on screen comes from the matrix alone.
constexpr Rect kUnitSquare{-0.5f, -0.5f, 1.0f, 1.0f};

// What a component class means to the layout pass, found once per class.
enum Role : unsigned {
  // Set on every class already examined, so that one with no other role reads 1 and not 0, which
  // stands for "not looked at yet".
  kKnown = 1u << 0,
  kRectTransform = 1u << 1,
  kCanvas = 1u << 2,
  kCanvasGroup = 1u << 3,
  kLayoutGroup = 1u << 4,
  kSelectable = 1u << 5,
  kDrawable = 1u << 6,
};

// The casts run once per type slot and the answer is kept for later objects of the class. A slot
// past the end grows the table: slot 7 in a table of 3 makes it 8 long, with the new entries 0
// until their class turns up.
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

// Disabled components count too, so a cached result still holds when one is switched on or off;
// visitUi tests enabled() itself before using a component. An object without components gives 0.
unsigned rolesOf(const GameObject& go) {
  unsigned roles = 0;
  for (const auto& c : go.components()) roles |= rolesOf(*c);
  return roles;
}

// Revisions are unique across builders, so that a renderer comparing them never mistakes
// one builder's frame for another's.
std::uint64_t nextRevision() {
  // The first number handed out is 1, which leaves 0 to mean a frame that has no revision yet, as
  // assemble tests.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// The position is the centre of the rectangle in screen pixels, while a shape's size is in its own
// units, before the map to the screen.
std::string describe(const DrawCommand& command) {
  std::ostringstream out;
  if (const auto* text = std::get_if<TextCommand>(&command)) {
    const Vector2 at = text->toScreen.apply(text->rect.center());
    out << "text \"" << text->text << "\" at " << at.x << "," << at.y;
  } else {
    const auto& shape = std::get<ShapeCommand>(command);
    const Vector2 at = shape.toScreen.apply(shape.rect.center());
    out << "shape at " << at.x << "," << at.y << " size " << shape.rect.width << "x" << shape.rect.height << " colour "
        << shape.color.r << "," << shape.color.g << "," << shape.color.b << "," << shape.color.a;
  }
  return out.str();
}

// Looks at the object itself and then its ancestors, and counts disabled canvases as well, since
// what they hold is hidden and has no place in the world either.
bool underCanvas(const GameObject& object) {
  for (const GameObject* go = &object; go; go = go->parent())
    if (go->hasComponent<Canvas>()) return true;
  return false;
}

}  // namespace

// Revisions are left out, because two builders never share one. The loop runs to the longer list:
// with five equal commands and a sixth only in full, the answer starts "command 5: kept nothing,
// full ".
std::string FirstDifference(const DrawList& kept, const DrawList& full) {
  if (kept.width != full.width || kept.height != full.height) return "the screen size";
  if (!(kept.background == full.background)) return "the background";
  const auto& a = kept.commands;
  const auto& b = full.commands;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
    return "command " + std::to_string(i) + ": kept " + (i < a.size() ? describe(a[i]) : "nothing") + ", full " +
           (i < b.size() ? describe(b[i]) : "nothing");
  }
  return {};
}

FrameBuilder::FrameBuilder() : checked_(FrameChecksRequested()) {}
FrameBuilder::~FrameBuilder() = default;

void FrameBuilder::build(World& world, ScreenSize size, DrawList& frame) {
  Screen::setSize(size.width, size.height);
  const Inputs inputs{&world, size, Screen::dpi(), SpriteLibrary::generation(), world.sceneVersion()};
  // The list must also be the one filled last and still carry the revision given to it then;
  // otherwise its contents can't be relied on and a pass is made.
  if (retained_ && inputs == inputs_ && world.drawVersion() == drawVersion_ && &frame == lastFrame_ &&
      frame.revision == lastRevision_) {
    // Nothing changed since the last build: its frame, touch targets and geometry stand.
    if (checked_) checkAgainstFullBuild(world, frame);
    return;
  }
  // inputs_ starts with a null world, so the first build is a full one.
  rebuildAll_ = !retained_ || !(inputs == inputs_);
  inputs_ = inputs;
  // Read before the pass: what the pass itself changes (a layout group placing its children,
  // a transition tinting a graphic) is looked at again by the next build.
  drawVersion_ = world.drawVersion();
  size_ = size;
  seq_ = 0;
  worldItems_.clear();
  order_.clear();
  nodesRebuilt_ = 0;
  ++build_;
  if (rebuildAll_) fullBuild_ = build_;
  // The placement records describe positions in the list filled last. For another list they would
  // make assemble skip commands that were not written there.
  if (&frame != lastFrame_) {
    placedBatches_.clear();
    placedNodes_.clear();
  }

  const Camera* camera = world.FindObjectOfType<Camera>().get();
  frame.width = size.width;
  frame.height = size.height;
  frame.background = camera ? camera->backgroundColor() : Camera::defaultBackground();
  // Set before any object is visited, because drawWorld multiplies by it; geometryOf uses it again
  // after the build.
  worldToScreen_ = Camera::worldToScreen(camera, size.width, size.height);

  if (rebuildAll_) {
    worldPlan_.clear();
    const auto& roots = world.roots();
    for (std::size_t i = 0; i < roots.size(); ++i) {
      const auto root = roots[i];
      if (!root->destroyed()) visitWorld(*root, Affine3::identity(), -1);
    }
    forgetStale();
  } else {
    replayWorld();
  }
  assemble(frame);
  lastFrame_ = &frame;
  if (retained_ && checked_) checkAgainstFullBuild(world, frame);
}

// Batches hold plain pointers to nodes, so the canvases not laid out in this pass lose their
// batches along with the nodes they may point to. A placement record may keep a dropped node's
// address, but versions are not reused, so a new node at that address doesn't match it.
void FrameBuilder::forgetStale() {
  // Only after a full pass has every laid-out object been seen.
  std::erase_if(nodes_, [this](const auto& entry) { return entry.second.seenAt != build_; });
  for (auto& cache : canvases_)
    if (cache->builtAt != build_) cache->batches.clear();
}

void FrameBuilder::assemble(DrawList& frame) {
  // Items were added in visiting order and the sort is stable, so equal sorting orders stay in
  // hierarchy order. Batches compare seq as well: order 0 seq 3, order 5 seq 4 and order 0 seq 6
  // come out as 3, 6, 4, the last on top.
  std::stable_sort(worldItems_.begin(), worldItems_.end(),
                   [](const auto& a, const auto& b) { return a.order < b.order; });
  std::stable_sort(order_.begin(), order_.end(), [](const auto* a, const auto* b) {
    return a->order != b->order ? a->order < b->order : a->seq < b->seq;
  });
  // Written over the last frame in place: a batch or node drawn where it was last time with
  // nothing redone costs nothing, other commands a comparison, and texts reuse their storage.
  auto& commands = frame.commands;
  // The next free places in the command list and in hits_. Whatever lies at or after them is still
  // as the last assembly left it, which is what lets unmoved pieces be stepped over.
  std::size_t n = 0;
  std::size_t h = 0;
  bool changed = false;
  const auto put = [&](const DrawCommand& command) {
    if (n == commands.size()) {
      commands.push_back(command);
      changed = true;
    } else if (!(commands[n] == command)) {
      commands[n] = command;
      changed = true;
    }
    ++n;
  };
  // Touch targets are overwritten without a comparison and don't set changed: the revision speaks
  // for what is drawn.
  const auto putHit = [&](const HitTarget& hit) {
    if (h == hits_.size()) {
      hits_.push_back(hit);
    } else {
      hits_[h] = hit;
    }
    ++h;
  };
  // True when the k-th record names the same piece, at the same version, starting exactly at both
  // cursors, and the lists are long enough to hold it. If an earlier piece grew by one command,
  // the start no longer agrees and the piece is written again.
  const auto unmoved = [&](const std::vector<Placed>& placed, std::size_t k, const void* what, std::uint64_t version) {
    if (k >= placed.size()) return false;
    const Placed& p = placed[k];
    return p.what == what && p.version == version && p.at == n && p.hitAt == h && n + p.commands <= commands.size() &&
           h + p.hits <= hits_.size();
  };
  const auto record = [](std::vector<Placed>& placed, std::size_t k, const Placed& p) {
    if (k < placed.size()) {
      placed[k] = p;
    } else {
      placed.push_back(p);
    }
  };
  for (const auto& item : worldItems_)
    for (const auto& command : item.commands) put(command);
  worldItems_.clear();
  std::size_t j = 0;
  std::size_t k = 0;
  for (const Batch* batch : order_) {
    // A batch stepped over whole doesn't advance k, so node records may no longer line up with the
    // nodes of later batches. That costs a comparison but not correctness, since unmoved checks
    // the address, version and position of each record.
    if (unmoved(placedBatches_, j, batch, batch->version)) {
      n += placedBatches_[j].commands;
      h += placedBatches_[j].hits;
      ++j;
      continue;
    }
    const std::size_t batchAt = n;
    const std::size_t batchHitAt = h;
    for (const Node* node : batch->nodes) {
      if (unmoved(placedNodes_, k, node, node->version)) {
        n += node->own.size();
        h += node->ownHits.size();
      } else {
        record(placedNodes_, k, {node, node->version, n, h, node->own.size(), node->ownHits.size()});
        for (const auto& command : node->own) put(command);
        for (const auto& hit : node->ownHits) putHit(hit);
      }
      ++k;
    }
    // Measured from the cursors: a batch that starts at 10 and whose nodes draw 2, 0 and 3
    // commands ends at 15 and is recorded as 5 commands at 10.
    record(placedBatches_, j, {batch, batch->version, batchAt, batchHitAt, n - batchAt, h - batchHitAt});
    ++j;
  }
  placedBatches_.resize(j);
  placedNodes_.resize(k);
  // Cuts off what is left of a longer last frame: after 17 commands over an old 20, the last three
  // go.
  if (n != commands.size()) {
    commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(n), commands.end());
    changed = true;
  }
  hits_.resize(h);
  // A new number is also given when the frame has none or carries one this builder didn't set
  // last, even if the commands compared equal.
  if (changed || frame.revision == 0 || frame.revision != lastRevision_) frame.revision = nextRevision();
  lastRevision_ = frame.revision;
}

// Needs building_ to be set. Returns an index and not a pointer, because a later push_back may
// move the batches while visitUi is still adding to this one.
std::size_t FrameBuilder::newBatch(int order) {
  std::vector<const Node*> nodes;
  if (!spareNodeLists_.empty()) {
    nodes = std::move(spareNodeLists_.back());
    spareNodeLists_.pop_back();
  }
  building_->batches.push_back({order, seq_++, ++versions_, std::move(nodes)});
  return building_->batches.size() - 1;
}

// A slot whose object is gone is tested before the address, so a new object at a dead one's
// address doesn't inherit its drawing. The search goes on past a free slot, since the right one
// may come later. A fresh cache has builtAt 0, which forces a layout.
FrameBuilder::CanvasCache& FrameBuilder::cacheFor(GameObject& root) {
  std::size_t free = canvases_.size();
  for (std::size_t i = 0; i < canvases_.size(); ++i) {
    CanvasCache& cache = *canvases_[i];
    if (cache.alive.expired()) {
      free = i;
    } else if (cache.root == &root) {
      return cache;
    }
  }
  if (free == canvases_.size()) canvases_.push_back(std::make_unique<CanvasCache>());
  CanvasCache& cache = *canvases_[free];
  cache = CanvasCache{};
  cache.root = &root;
  cache.alive = root.weak_from_this();
  return cache;
}

// Each drawable gets an item with its own sorting order, so two on one object can be drawn apart,
// with other objects between them. Those that emit nothing leave no item.
void FrameBuilder::drawWorld(const std::vector<Drawable*>& drawables, const Affine3& world) {
  const Affine2 toScreen = worldToScreen_ * world.toAffine2();
  for (Drawable* drawable : drawables) {
    WorldItem item{drawable->sortingOrder(), seq_++, {}};
    drawable->draw({toScreen, kUnitSquare, 1.0f, &item.commands});
    if (!item.commands.empty()) worldItems_.push_back(std::move(item));
  }
}

// Draws the object and records it in worldPlan_ for replayWorld. Objects with neither a transform
// nor a drawable get no entry, and their children hang on the entry above: below entry 0, such an
// object's child is recorded with parent 0. A parent of -1 means identity.
void FrameBuilder::visitWorld(GameObject& go, const Affine3& parent, int parentEntry) {
  if (!go.activeSelf() || go.destroyed()) return;
  if (enabledComponent<Canvas>(go)) {
    worldPlan_.push_back({parentEntry, nullptr, {}, &go, {}});
    visitCanvasRoot(go);
    return;
  }
  if (go.hasComponent<Canvas>()) return;  // a disabled canvas hides all it holds
  Affine3 world = parent;
  const Transform* transform = TransformOf(go);
  if (transform) world = parent * transform->localMatrix();
  std::vector<Drawable*> drawables;
  for (const auto& c : go.components()) {
    if (!c->enabled() || c->destroyed()) continue;
    // UI graphics draw only on a canvas.
    if (component_cast<Graphic>(c.get())) continue;
    if (auto* drawable = component_cast<Drawable>(c.get())) drawables.push_back(drawable);
  }
  drawWorld(drawables, world);
  if (transform || !drawables.empty()) {
    worldPlan_.push_back({parentEntry, transform, std::move(drawables), nullptr, world});
    if (transform) parentEntry = static_cast<int>(worldPlan_.size()) - 1;
  }
  const auto& children = go.children();
  for (std::size_t i = 0; i < children.size(); ++i) visitWorld(*children[i], world, parentEntry);
}

// Parents were recorded before their children, so a parent's matrix is already this build's when
// an entry reads it.
void FrameBuilder::replayWorld() {
  // The same steps as the full pass, over the objects that matter to it: the scene's
  // structure has not changed since the plan was made.
  for (auto& entry : worldPlan_) {
    const Affine3 parent =
        entry.parent >= 0 ? worldPlan_[static_cast<std::size_t>(entry.parent)].world : Affine3::identity();
    if (entry.canvasRoot) {
      visitCanvasRoot(*entry.canvasRoot);
      continue;
    }
    entry.world = entry.transform ? parent * entry.transform->localMatrix() : parent;
    drawWorld(entry.drawables, entry.world);
  }
}

void FrameBuilder::visitCanvasRoot(GameObject& go) {
  CanvasCache& cache = cacheFor(go);
  // Nothing under the canvas was marked since it was laid out, so its batches are queued as they
  // are. They need new seq numbers, because seq_ restarts at 0 in each build and old ones would
  // mix up the order of canvases; their versions stay, so assemble can skip them.
  if (!rebuildAll_ && cache.builtAt != 0 && go.drawStamp() <= cache.upTo) {
    for (auto& batch : cache.batches) {
      batch.seq = seq_++;
      order_.push_back(&batch);
    }
    return;
  }
  building_ = &cache;
  // The batches' lists keep their storage for the next canvas laid out.
  for (auto& old : cache.batches) {
    old.nodes.clear();
    spareNodeLists_.push_back(std::move(old.nodes));
  }
  cache.batches.clear();
  cache.builtAt = build_;
  cache.upTo = drawVersion_;
  Canvas* canvas = enabledComponent<Canvas>(go);
  const CanvasScaler* scaler = enabledComponent<CanvasScaler>(go);
  // With a scale of 2 on a 1080x1920 screen the canvas is 540x960 units and its rectangle starts
  // at (-270, -480). The map below sends its top left corner (-270, 480) to pixel (0, 0).
  const float scale = scaler ? scaler->computeScale(size_.width, size_.height, Screen::dpi()) : 1.0f;
  canvas->setScaleFactor(scale);
  const float w = static_cast<float>(size_.width) / scale;
  const float h = static_cast<float>(size_.height) / scale;
  // Canvas units have y up with the origin in the middle of the screen.
  const NodeGeometry geometry{{scale, 0, 0, -scale, size_.width * 0.5f, size_.height * 0.5f},
                              {-w * 0.5f, -h * 0.5f, w, h}};
  const std::size_t batch = newBatch(canvas->sortingOrder());
  visitUi(go, geometry, Group{}, batch, enabledComponent<GraphicRaycaster>(go) != nullptr, true);
  // Queued only now: order_ keeps pointers, and a nested canvas that adds a batch during the walk
  // could have moved the earlier ones.
  for (auto& made : cache.batches) order_.push_back(&made);
  building_ = nullptr;
}

// Lays out and draws one object and then its children, adding their nodes to the given batch. The
// result tells the parent whether this subtree can be kept as a flat list; an inactive object
// draws nothing and so doesn't stand in the way.
bool FrameBuilder::visitUi(GameObject& go, const NodeGeometry& parent, Group group, std::size_t batch, bool raycast,
                           bool root) {
  if (!go.activeSelf() || go.destroyed()) return true;
  // An unordered_map doesn't move its elements when it grows, so this reference and the node
  // pointers in batches stay valid while children add entries.
  Node& node = nodes_[go.GetInstanceID()];
  node.seenAt = build_;
  // The kept list covers the whole subtree, so its descendants aren't visited and their seenAt
  // stays old. That is harmless because forgetStale runs only after a full pass, which doesn't
  // take this path. The root is excluded, as visitCanvasRoot has already decided that it must be
  // redone.
  if (!rebuildAll_ && !root && node.reusable && go.drawStamp() <= node.upTo && node.raycast == raycast &&
      node.group == group && node.parent.rect == parent.rect && node.parent.toScreen == parent.toScreen) {
    auto& nodes = building_->batches[batch].nodes;
    nodes.insert(nodes.end(), node.subtree.begin(), node.subtree.end());
    return true;
  }
  // Up to the version read when this build began: a change made while laying out shows in the
  // next build.
  node.upTo = drawVersion_;
  ++nodesRebuilt_;
  // These are the inherited values, stored before the object's own canvas and groups alter group
  // and raycast below. The reuse test compares them with what the parent passes next time.
  node.parent = parent;
  node.group = group;
  node.raycast = raycast;
  node.builtAt = build_;
  node.version = ++versions_;
  node.own.clear();
  node.ownHits.clear();
  node.subtree.clear();

  // The components are those of the last full pass (adding or removing one changes the scene).
  if (rebuildAll_ || node.roles == 0) {
    node.roles = rolesOf(go);
    node.rectTransform = node.roles & kRectTransform ? RectTransformOf(go) : nullptr;
  }
  const unsigned roles = node.roles;
  NodeGeometry g = parent;
  RectTransform* rt = node.rectTransform;
  // The root keeps the screen-sized rectangle whatever its own RectTransform says, and an object
  // without one takes over its parent's rectangle and map.
  if (!root && rt) g = {parent.toScreen * rt->localToParent(parent.rect), rt->rectIn(parent.rect)};
  if (rt) rt->setComputed(g.rect, g.toScreen);
  node.geometry = g;

  bool nested = false;
  if (!root && (roles & kCanvas)) {
    // The node is listed although it draws nothing, and its subtree is itself alone, so the hidden
    // children stay out until a change is marked.
    if (!enabledComponent<Canvas>(go) && go.hasComponent<Canvas>()) {  // hidden with its canvas
      building_->batches[batch].nodes.push_back(&node);
      node.reusable = true;
      node.subtree = {&node};
      return true;
    }
    if (Canvas* canvas = enabledComponent<Canvas>(go)) {
      // A canvas inside a canvas takes touches through its own raycaster.
      nested = true;
      raycast = enabledComponent<GraphicRaycaster>(go) != nullptr;
      canvas->setScaleFactor(parent.toScreen.scaleFactor());
      // Without its own sorting the nested canvas goes on in the parent's batch, in hierarchy
      // order. With it, this object and its children move to a batch that is sorted among all
      // canvases.
      if (canvas->overrideSorting()) batch = newBatch(canvas->sortingOrder());
    }
  }
  // The role test ends the loop at once on objects without such a component, which saves the
  // casts. Opacity multiplies: 0.5 inside 0.5 gives 0.25. A group that ignores its parents
  // replaces everything gathered so far.
  for (const auto& c : go.components()) {
    if (!(roles & kCanvasGroup)) break;
    if (!c->enabled() || c->destroyed()) continue;
    if (auto* cg = component_cast<CanvasGroup>(c.get())) {
      if (cg->ignoreParentGroups()) {
        group = {cg->alpha(), cg->blocksRaycasts(), cg->interactable()};
      } else {
        group.alpha *= cg->alpha();
        group.blocks = group.blocks && cg->blocksRaycasts();
        group.interactable = group.interactable && cg->interactable();
      }
    }
  }
  // Runs before the drawing loop, so that a tint set by a transition shows in this frame.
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
    drawable->draw({g.toScreen, g.rect, group.alpha, &node.own});
    auto* graphic = component_cast<Graphic>(c.get());
    // A map without an inverse, such as one scaled to zero, gives no touch target, since a screen
    // point couldn't be brought back into the rectangle.
    if (graphic && graphic->raycastTarget() && group.blocks && raycast)
      if (auto inverse = g.toScreen.inverse()) node.ownHits.push_back({go.weak_from_this(), *inverse, g.rect});
  }
  // Taken before the object adds itself, so the subtree copied below starts with it: if first is 4
  // and three descendants follow, entries 4 to 7 are copied.
  const std::size_t batchesBefore = building_->batches.size();
  const std::size_t first = building_->batches[batch].nodes.size();
  building_->batches[batch].nodes.push_back(&node);
  bool reusable = !nested;
  const auto& children = go.children();
  // The call stands before the && on purpose of order: the other way round, one child that can't
  // be kept would stop its later siblings from being laid out.
  for (std::size_t i = 0; i < children.size(); ++i)
    reusable = visitUi(*children[i], g, group, batch, raycast, false) && reusable;
  // A subtree with a canvas in it may draw into batches of its own; it is always walked.
  node.reusable = reusable && building_->batches.size() == batchesBefore;
  if (node.reusable) {
    const auto& nodes = building_->batches[batch].nodes;
    node.subtree.assign(nodes.begin() + static_cast<std::ptrdiff_t>(first), nodes.end());
  }
  return node.reusable;
}

// Goes from the last target drawn to the first, so the topmost wins. Objects destroyed or switched
// off since the build are passed over, and the touch falls to what lies beneath.
GameObject* FrameBuilder::raycast(Vector2 screenPoint) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    auto object = it->object.lock();
    if (!object || object->destroyed() || !object->activeInHierarchy()) continue;
    if (it->rect.contains(it->fromScreen.apply(screenPoint))) return object.get();
  }
  return nullptr;
}

// Empty before the first build. An object with a node answers from that node; one without is
// worked out from its transforms, unless it is inactive or belongs to a canvas.
std::optional<NodeGeometry> FrameBuilder::geometryOf(const GameObject& object) const {
  if (build_ == 0 || object.destroyed()) return std::nullopt;
  if (const auto it = nodes_.find(object.GetInstanceID()); it != nodes_.end()) {
    // Everything laid out since the last full pass is still laid out: the structure is the same.
    if (it->second.builtAt >= fullBuild_ && it->second.seenAt >= fullBuild_) return it->second.geometry;
    return std::nullopt;
  }
  // World-space objects are placed through their transforms.
  if (!object.activeInHierarchy() || underCanvas(object)) return std::nullopt;
  Affine3 world = Affine3::identity();
  // Going upwards, each ancestor's matrix is multiplied on the left: first child, then parent *
  // child.
  for (const GameObject* go = &object; go; go = go->parent())
    if (const Transform* t = TransformOf(*go)) world = t->localMatrix() * world;
  return NodeGeometry{worldToScreen_ * world.toAffine2(), kUnitSquare};
}

void FrameBuilder::checkAgainstFullBuild(World& world, const DrawList& frame) {
  // The second builder has its own caches and frame, so the kept ones are left alone. Turning
  // retention off makes its builds full and also keeps it from checking itself in turn, as both
  // calls to this method depend on retained_.
  if (!checker_) {
    checker_ = std::make_unique<FrameBuilder>();
    checker_->setRetained(false);
  }
  checker_->build(world, size_, checkFrame_);
  std::string difference = FirstDifference(frame, checkFrame_);
  if (difference.empty()) {
    const auto& fullHits = checker_->hits();
    bool same = fullHits.size() == hits_.size();
    // Looked at only when the drawing agrees. The counts are compared first, so the index stays
    // within both lists.
    for (std::size_t i = 0; same && i < hits_.size(); ++i)
      same = hits_[i].object.lock() == fullHits[i].object.lock() && hits_[i].rect == fullHits[i].rect &&
             hits_[i].fromScreen == fullHits[i].fromScreen;
    if (!same) difference = "the touch targets";
  }
  if (difference.empty()) return;
  // A setter that changes what is drawn without telling (markDrawChanged) gets here.
  const std::string message = "FrameBuilder: the kept frame differs from a full build at " + difference;
  Log::error(message);
  std::fprintf(stderr, "%s\n", message.c_str());  // the log may not reach the terminal before the abort
  std::abort();
}

}  // namespace engine
