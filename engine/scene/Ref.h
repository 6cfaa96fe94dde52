#pragma once

#include <memory>
#include <type_traits>

namespace engine {

class GameObject;
class Component;

// Objects that the world can destroy. A destroyed object reads as null through every Ref,
// from the moment its destruction is carried out.
class Object {
 public:
  virtual ~Object() = default;
  bool destroyed() const { return destroyed_; }
  int GetInstanceID() const { return instanceId_; }

 protected:
  Object();

 private:
  friend class World;
  friend class GameObject;
  bool destroyed_ = false;
  int instanceId_;
};

// A weak handle to a scene object or component. Never dangles: once the target is destroyed
// (or released) the handle compares equal to null.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& target) : target_(target) {}
  Ref(std::weak_ptr<T> target) : target_(std::move(target)) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : target_(other.weak()) {}

  T* get() const {
    auto locked = target_.lock();
    if (!locked || locked->destroyed()) return nullptr;
    return locked.get();
  }
  std::shared_ptr<T> lock() const {
    auto locked = target_.lock();
    if (!locked || locked->destroyed()) return nullptr;
    return locked;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(const T* other) const { return get() == other; }

  const std::weak_ptr<T>& weak() const { return target_; }
  void reset() { target_.reset(); }

 private:
  std::weak_ptr<T> target_;
};

// A handle to a component of a derived type, checked at run time.
template <typename To, typename From>
Ref<To> ref_cast(const Ref<From>& from) {
  return Ref<To>(std::dynamic_pointer_cast<To>(from.lock()));
}

}  // namespace engine
