// The lifecycle steps: awake and enable, disable, start, and destruction at the end of a frame.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldTree.h"

namespace engine {
namespace {

// Safety caps: a step that keeps asking for more of the same stops here, with an error.
constexpr int kStartPasses = 16;
constexpr int kDestroyPasses = 64;

}  // namespace

// Awake runs once per component, while OnEnable can run again after each disable. The flags make
// repeated calls harmless.
void World::awakeAndEnable(Component& component) {
  if (component.destroyed()) return;
  if (!component.awoken_) {
    // Set before Awake, so a nested activation from inside it cannot run it twice.
    component.awoken_ = true;
    if (!component.started_) ++unstarted_;
    // Forces runStarts to look again even if the scene version has not moved.
    startsLookedAt_ = ~0ull;
    component.Awake();
  }
  // Checked after Awake, which may itself disable, deactivate or destroy the component.
  if (component.enabled_ && !component.enableCalled_ && !component.destroyed() &&
      component.gameObject_->activeInHierarchy()) {
    component.enableCalled_ = true;
    component.OnEnable();
  }
}

void World::disable(Component& component) {
  // Pairs each OnDisable with an earlier OnEnable; a component that was never enabled gets
  // neither.
  if (!component.enableCalled_) return;
  component.enableCalled_ = false;
  component.OnDisable();
}

void World::activate(GameObject& root) {
  if (!root.activeInHierarchy()) return;
  // A copy, because the steps may add or remove components while the loop runs.
  const auto components = root.components_;
  for (const auto& c : components) {
    if (!root.activeInHierarchy()) return;  // a step deactivated the object
    awakeAndEnable(*c);
  }
  const auto children = root.children_;
  for (const auto& child : children)
    if (child->activeSelf_ && !child->destroyed()) activate(*child);
}

void World::deactivate(GameObject& root) {
  const auto components = root.components_;
  for (const auto& c : components) {
    // Routines stop before OnDisable, and also for components that were not enabled.
    routines_.stopAll(c.get());
    disable(*c);
  }
  const auto children = root.children_;
  for (const auto& child : children)
    if (child->activeSelf_) deactivate(*child);
}

void World::runStarts() {
  // Components that appear during a start step get theirs in the same pass.
  for (int pass = 0; pass < kStartPasses; ++pass) {
    // Those left unstarted wait for an activation or an enable, which change the scene.
    if (unstarted_ <= 0 || startsLookedAt_ == sceneVersion_) return;
    bool any = false;
    // Holding the shared list keeps it valid while Start changes the scene; newcomers appear in
    // the list of the next pass.
    const auto live = liveComponents();
    for (const auto& c : *live) {
      if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
      // Flag and count change before the call, so a nested pass would skip this component.
      c->started_ = true;
      --unstarted_;
      any = true;
      c->Start();
    }
    if (!any) {
      // A disabled component can keep unstarted_ at 1 for long. Noting version 12 here lets later
      // frames return at once until the version becomes 13 or another component awakes.
      startsLookedAt_ = sceneVersion_;
      return;
    }
  }
  if (unstarted_ > 0 && std::ranges::any_of(*liveComponents(), [](const auto& c) {
        return !c->started_ && c->awoken_ && c->isActiveAndEnabled();
      }))
    Log::error("Start steps kept creating components for " + std::to_string(kStartPasses) +
               " passes; the rest start next frame");
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject& object) {
  if (object.template_) {
    Log::error("Destroying templates is not permitted: '" + object.name() + "'");
    return;
  }
  // Held weakly: an object gone by the end of the frame is skipped, and one queued twice is
  // destroyed once.
  destroyObjects_.push_back(object.weak_from_this());
}

void World::Destroy(Component& component) {
  destroyComponents_.push_back(std::static_pointer_cast<Component>(component.shared_from_this()));
}

void World::destroyNow(GameObject& object) {
  if (object.destroyed()) return;
  // Unlinking below may drop the last other owner while the object is still in use.
  auto keepAlive = object.shared_from_this();
  std::vector<GameObject*> tree;
  collectTree(object, tree);
  // Every component of the tree is disabled before the first OnDestroy runs.
  for (GameObject* go : tree)
    for (const auto& c : go->components_) {
      routines_.stopAll(c.get());
      disable(*c);
    }
  for (GameObject* go : tree) {
    const auto components = go->components_;
    for (const auto& c : components) {
      if (c->destroyed()) continue;
      if (c->awoken_) c->OnDestroy();
      // Undoes the count made at awake for a component that never started.
      if (c->awoken_ && !c->started_) --unstarted_;
      // Set after OnDestroy, so handles to the component still work during that step.
      c->destroyed_ = true;
    }
    go->destroyed_ = true;
    go->activeInHierarchy_ = false;
  }
  // Only the top is unlinked; its descendants stay attached to it and are released with it.
  if (object.parent_) {
    std::erase_if(object.parent_->children_, [&](const auto& c) { return c.get() == &object; });
    object.parent_ = nullptr;
  } else {
    detachRoot(object);
  }
  sceneChanged();
}

void World::destroyNow(Component& component) {
  if (component.destroyed()) return;
  auto keepAlive = component.shared_from_this();
  routines_.stopAll(&component);
  disable(component);
  if (component.awoken_) component.OnDestroy();
  if (component.awoken_ && !component.started_) --unstarted_;
  component.destroyed_ = true;
  if (GameObject* owner = component.gameObject_)
    std::erase_if(owner->components_, [&](const auto& c) { return c.get() == &component; });
  sceneChanged();
}

void World::processDestroyQueue() {
  // Destruction steps may ask for more destruction; carry it all out before the frame ends.
  for (int pass = 0; pass < kDestroyPasses && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++pass) {
    // Emptying the member first lets requests made during destruction collect for the next pass
    // instead of changing the list being walked.
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& weak : components)
      if (auto c = weak.lock()) destroyNow(*c);
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& weak : objects)
      if (auto go = weak.lock()) destroyNow(*go);
  }
  if (!destroyObjects_.empty() || !destroyComponents_.empty())
    Log::error("Destruction steps kept asking for more destruction for " + std::to_string(kDestroyPasses) +
               " passes; the rest is destroyed next frame");
}

void World::destroyAll() {
  if (tornDown_) return;
  // Set first, so the destructor does nothing more here after quit(), and stepFrame runs no
  // further frames.
  tornDown_ = true;
  // A copy, since destroyNow detaches each root from roots_.
  const auto roots = roots_;
  for (const auto& root : roots) destroyNow(*root);
  roots_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  sceneChanged();
}

}  // namespace engine
