#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace Velquiz {

// Base of every controller: at most one live instance per class, found or created on first
// access, kept across scene loads, and never resurrected in the frame of its destruction.
template <typename T>
class SingletonMono : public engine::Component {
 public:
  // The live instance; null only during the frame in which it was destroyed.
  static T* instance() {
    if (T* live = _instance.get()) return live;
    InitInstance();
    return _instance.get();
  }

  // The class's simple name, which also names an object created for it.
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
  }

 protected:
  // Creation hook: registration first, then the subclass's one-time set-up.
  void Awake() override { Init(); }

  virtual void AwakeSingleton() {}

  void Init() {
    registerTeardown();
    if (_instance && _instance.get() != this) {
      // A duplicate: it goes away at the end of the frame.
      gameObject().SetActive(false);
      gameObject().world().Destroy(gameObject());
      return;
    }
    if (!_instance) {
      _instance = selfRef<T>();
      _destroyedTime = -1.0f;
      gameObject().world().DontDestroyOnLoad(gameObject());
    }
    AwakeSingleton();
  }

  // Destruction hook. A subclass that overrides it replaces this step for its objects.
  void OnDestroy() override {
    if (_instance.get() == this) _instance.reset();
    _destroyedTime = engine::Time::time();
  }

 private:
  static void InitInstance() {
    registerTeardown();
    if (_destroyedTime == engine::Time::time()) return;
    auto& world = engine::World::current();
    if (T* live = _instance.get()) {
      world.DontDestroyOnLoad(live->gameObject());
      return;
    }
    _instance = world.FindObjectOfType<T>();
    if (_instance) return;

    auto all = world.FindObjectsOfTypeAll<T>();
    if (!all.empty() && all.front()) {
      auto clone = world.Instantiate(all.front()->gameObject());
      if (clone) {
        _instance = clone->template GetComponent<T>();
        world.DontDestroyOnLoad(*clone);
      }
    }
    if (!_instance) {
      auto object = world.CreateGameObject(TypeName());
      world.DontDestroyOnLoad(*object);
      _instance = object->template AddComponent<T>();
    }
  }

  static void registerTeardown() {
    if (teardownRegistered_) return;
    teardownRegistered_ = true;
    // A new world starts with no instance and no destruction to honour.
    engine::World::addTeardownHook([] {
      _instance.reset();
      _destroyedTime = -1.0f;
    });
  }

  static inline engine::Ref<T> _instance;
  static inline float _destroyedTime = -1.0f;
  static inline bool teardownRegistered_ = false;
};

}  // namespace Velquiz
