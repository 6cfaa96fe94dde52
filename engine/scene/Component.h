#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {

class DrawnProperties;
class FieldVisitor;
class World;

namespace detail {
// Dense numbers for the classes of components, handed out the first time a class is seen, so
// that casts (component_cast) read a table instead of walking the class hierarchy each time.
int componentTypeSlot(const std::type_info& type);
}  // namespace detail

// Base of every scene component. The world calls the lifecycle steps in the order written
// down in docs/architecture.md; game code overrides the ones it needs.
class Component : public Object, public RoutineHost, public std::enable_shared_from_this<Component> {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  bool isActiveAndEnabled() const;

  // Routines hosted by this component; they stop when it is destroyed or its object deactivated.
  // Starting takes the routine over; keep `routine.ref()` beforehand to stop it by the routine.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& coroutine);
  void StopCoroutine(const RoutineRef& routine);
  void StopAllCoroutines();

  // Routines run while the component is not destroyed and its object is active.
  bool routinesMayRun() const override;

  // Values set on the component in scene and prefab files (and copied by cloning).
  virtual void Reflect(FieldVisitor& fields);
  // What the class draws, declared with ENGINE_DRAWN (engine/scene/DrawnProperty.h); none
  // for classes that draw nothing.
  virtual const DrawnProperties* properties() const { return nullptr; }

  // Receives an operation sent by name to this component's object (send-message).
  void setMessageHandler(std::string operation, std::function<void(std::string_view)> handler);
  bool receiveMessage(std::string_view operation, std::string_view argument);

  // The number of this component's class (see component_cast).
  int typeSlot() const {
    int slot = typeSlot_.load(std::memory_order_relaxed);
    if (slot < 0) {
      slot = detail::componentTypeSlot(typeid(*this));
      typeSlot_.store(slot, std::memory_order_relaxed);
    }
    return slot;
  }

  template <typename T>
  Ref<T> selfRef() {
    return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
  }

  // A call of one of this component's methods that does nothing once the component is
  // destroyed: for event handlers, delayed actions and callbacks, e.g.
  // `subscriptions_.add(onChanged, weakly(&Panel::Refresh));`.
  template <typename T, typename R, typename... A>
  auto weakly(R (T::*method)(A...)) {
    return [self = selfRef<T>(), method](auto&&... args) {
      if (T* target = self.get()) (target->*method)(std::forward<decltype(args)>(args)...);
    };
  }
  template <typename T, typename R, typename... A>
  auto weakly(R (T::*method)(A...) const) {
    return [self = selfRef<T>(), method](auto&&... args) {
      if (const T* target = self.get()) (target->*method)(std::forward<decltype(args)>(args)...);
    };
  }

 protected:
  Component() = default;

  // For setters of what is drawn or laid out: tells the frame builder (no-op off an object).
  void markDrawChanged() const;
  // Assigns and tells the frame builder, when the value differs.
  template <typename T, typename U>
  void setDrawn(T& field, U&& value) {
    if (field == value) return;
    field = std::forward<U>(value);
    markDrawChanged();
  }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults do nothing and tell the world that this class has no such step, so that it
  // is not called again (an override must not call them).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class World;
  friend class SceneBuilder;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  mutable std::atomic<int> typeSlot_{-1};
  std::map<std::string, std::function<void(std::string_view)>, std::less<>> messageHandlers_;
};

}  // namespace engine
