#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/Ref.h"

namespace engine {

class World;

// A named node of the scene tree that carries components.
class GameObject final : public Object, public std::enable_shared_from_this<GameObject> {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  // Kept across scene loads (set on the root of the object's tree).
  bool isPersistent() const;
  // Loaded as a template (prefab): never runs lifecycle steps, only cloned.
  bool isTemplate() const { return template_; }

  World& world() const { return *world_; }

  GameObject* parent() const { return parent_; }
  GameObject& root();
  // Moves this object under `newParent` (null: to the scene root).
  void setParent(GameObject* newParent);
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  // A descendant by relative path "Child/Grandchild"; null when absent.
  GameObject* findChild(std::string_view path) const;
  // "Root/Child/Grandchild".
  std::string path() const;

  template <typename T>
  Ref<T> AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_shared<T>();
    addComponent(component);
    return Ref<T>(component);
  }
  void addComponent(const std::shared_ptr<Component>& component);

  template <typename T>
  Ref<T> GetComponent() const {
    for (const auto& c : components_)
      if (T* typed = component_cast<T>(c.get()); typed && !c->destroyed()) return Ref<T>(std::shared_ptr<T>(c, typed));
    return {};
  }
  // The first component of type T that is not destroyed, or null; no handle made (what
  // GetComponent finds, for look-ups made every frame).
  template <typename T>
  T* findComponent() const {
    for (const auto& c : components_)
      if (T* typed = component_cast<T>(c.get()); typed && !c->destroyed()) return typed;
    return nullptr;
  }
  // The first component of type T that is enabled and not destroyed, or null; no handle made.
  template <typename T>
  T* enabledComponent() const {
    for (const auto& c : components_)
      if (T* typed = component_cast<T>(c.get()); typed && c->enabled() && !c->destroyed()) return typed;
    return nullptr;
  }
  template <typename T>
  bool hasComponent() const {
    for (const auto& c : components_)
      if (component_cast<T>(c.get()) && !c->destroyed()) return true;
    return false;
  }
  template <typename T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
      if (T* typed = component_cast<T>(c.get()); typed && !c->destroyed())
        out.emplace_back(std::shared_ptr<T>(c, typed));
    return out;
  }
  template <typename T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (auto own = GetComponent<T>()) return own;
    for (const auto& child : children_)
      if (auto found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return {};
  }
  template <typename T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  Ref<T> GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
      if (auto found = go->GetComponent<T>()) return found;
    return {};
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Something this object or one below it draws, or how it is laid out, has changed: the
  // object and every ancestor take the world's new draw version as their stamp. A frame
  // builder redoes what it made before the stamp.
  void markDrawChanged();
  unsigned long long drawStamp() const { return drawStamp_; }

  Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

 private:
  friend class World;
  friend class Component;
  friend class SceneBuilder;
  GameObject(World& world, std::string name);

  template <typename T>
  void collectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& found : GetComponents<T>()) out.push_back(found);
    for (const auto& child : children_) child->collectInChildren<T>(out, includeInactive);
  }
  // Recomputes the cached activeInHierarchy of this object and its descendants.
  void refreshActive();
  // Runs the enable or disable steps when activeInHierarchy changed from `wasActive`.
  void deliverActivationChange(bool wasActive);

  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  // Kept current by every change of the active flag, parent, template flag or destruction.
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool template_ = false;
  // False while a file or a clone is being built: lifecycle steps wait until it is complete.
  bool live_ = false;
  unsigned long long drawStamp_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
