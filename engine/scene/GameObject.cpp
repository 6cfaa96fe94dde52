/*
 * Maintains the object tree and the cached active state that depends on it. Changes to the active
 * flag or the parent follow one order: remember the old state, change, refresh the subtree, tell
 * the world, then deliver the enable or disable steps. Those steps therefore see a tree and flags
 * that are already up to date.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::refreshActive() {
  // Reads the parent's cached flag, so a parent must be refreshed before its children; the
  // recursion below keeps that order.
  const bool active = !template_ && !destroyed() && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  activeInHierarchy_ = active;
  for (const auto& child : children_) child->refreshActive();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = value;
  refreshActive();
  world_->sceneChanged();
  deliverActivationChange(wasActive);
}

void GameObject::deliverActivationChange(bool wasActive) {
  const bool isActive = activeInHierarchy();
  // Setting the flag under an inactive parent changes activeSelf but not the state in the
  // hierarchy, so no step runs.
  if (!live_ || wasActive == isActive) return;
  if (isActive) {
    world_->activate(*this);
  } else {
    world_->deactivate(*this);
  }
}

bool GameObject::isPersistent() const {
  const GameObject* top = this;
  while (top->parent_) top = top->parent_;
  // Only the root's flag counts, so moving an object to another tree can change the answer.
  return top->persistent_;
}

GameObject& GameObject::root() {
  GameObject* top = this;
  while (top->parent_) top = top->parent_;
  return *top;
}

void GameObject::markDrawChanged() {
  // A destroyed object's parent may be gone already; nothing of it is drawn any more.
  const unsigned long long stamp = world_->drawChanged();
  for (GameObject* go = this; go && !go->destroyed_; go = go->parent_) go->drawStamp_ = stamp;
}

void GameObject::setParent(GameObject* newParent) {
  if (newParent == parent_ || newParent == this) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Holds the object alive while it is in neither list: erasing it from the old parent could
  // otherwise release the last owner.
  auto self = shared_from_this();
  const bool wasActive = activeInHierarchy();
  if (parent_) {
    std::erase(parent_->children_, self);
  } else {
    world_->detachRoot(*this);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(self);
  } else {
    world_->attachRoot(self);
  }
  refreshActive();
  world_->sceneChanged();
  deliverActivationChange(wasActive);
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* current = this;
  // For "Panel/Icon" the first pass takes "Panel" and leaves "Icon". Empty parts are skipped, and
  // an empty path gives this object. The first child with a matching name is final: siblings of
  // the same name are not tried if the rest fails.
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& child : current->children_)
      if (!child->destroyed() && child->name_ == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<GameObject*>(current);
}

std::string GameObject::path() const {
  std::string out = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) out = p->name_ + "/" + out;
  return out;
}

void GameObject::addComponent(const std::shared_ptr<Component>& component) {
  component->gameObject_ = this;
  component->typeSlot();
  components_.push_back(component);
  world_->sceneChanged();
  // The component is already in the list, so code run from here can find it with GetComponent.
  if (live_ && activeInHierarchy()) world_->awakeAndEnable(*component);
}

}  // namespace engine
