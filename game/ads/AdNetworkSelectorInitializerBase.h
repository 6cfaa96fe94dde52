#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "game/ads/AdNetworksHelper.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/IAdnetworksInitializer.h"
#include "game/foundation/SingletonMono.h"

namespace AdNetworks {

// A link of the initialization chain that finds the next link by its class name, unless the
// scene names its object.
template <typename T>
class AdNetworkSelectorInitializerBase : public Velquiz::SingletonMono<T> {
 public:
  engine::Ref<engine::GameObject> managerToUse;

  // The next link; the manager itself when none can be found.
  IAdnetworksInitializer* ad() {
    if (engine::GameObject* target = managerToUse.get()) {
      if (IAdnetworksInitializer* cached = cachedLink()) return cached;
      for (const auto& component : target->GetComponents<engine::Component>()) {
        if (dynamic_cast<IAdnetworksInitializer*>(component.get())) {
          _managerToUse = component;
          return cachedLink();
        }
      }
      engine::Log::error("### YOU ASSIGNED WRONG IAdnetworksInitializer to " + this->gameObject().name() + " !!!");
    }
    if (IAdnetworksInitializer* cached = cachedLink()) return cached;
    return AdNetworksManager::instance();
  }

  void Reflect(engine::FieldVisitor& f) override { f("managerToUse", managerToUse); }

 protected:
  // The class name of the next link.
  virtual std::string _typeTargetManager() const = 0;

  static void _CheckManagerToUse() {
    T* link = engine::World::current().template FindObjectOfType<T>().get();
    if (!link) return;
    if (!link->managerToUse) link->_FindManagerToUse();
    link->setEnabled(true);
  }

  void _FindManagerToUse() {
    if (!managerToUse) {
      if (engine::GameObject* next = AdNetworksHelper::FindGameObjectOfType(_typeTargetManager()))
        managerToUse = next->ref();
    }
    this->setEnabled(true);
  }

  // The component of the next link that was found (an IAdnetworksInitializer).
  engine::Ref<engine::Component> _managerToUse;

 private:
  IAdnetworksInitializer* cachedLink() const { return dynamic_cast<IAdnetworksInitializer*>(_managerToUse.get()); }
};

}  // namespace AdNetworks
