#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "game/ads/AdNetworksHelper.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/IAdnetworksManager.h"
#include "game/foundation/SingletonMono.h"

namespace AdNetworks {

// A link in front of an ads manager: it finds the manager it wraps by the manager's type
// name (or takes the scene's reference) and reaches it through `ad()`.
template <typename T>
class AdNetworkSelectorExtensionBase : public Velquiz::SingletonMono<T> {
 public:
  // The first T of the scene finds its link when it has none, and is enabled.
  static void _CheckManagerToUse() {
    auto* world = engine::World::currentOrNull();
    if (!world) return;
    auto found = world->template FindObjectOfType<T>();
    if (!found) return;
    if (!found->managerToUse) found->_FindManagerToUse();
    found->setEnabled(true);
  }

  void _FindManagerToUse() {
    if (!managerToUse)
      if (engine::GameObject* target = AdNetworksHelper::FindGameObjectOfType(_typeTargetManager()))
        managerToUse = target->ref();
    this->setEnabled(true);
  }

  // The wrapped manager; the manager singleton when the link carries none.
  IAdnetworksManager* ad() {
    if (engine::GameObject* target = managerToUse.get()) {
      if (IAdnetworksManager* cached = cachedManager()) return cached;
      for (const auto& component : target->components()) {
        if (!component || component->destroyed() || component.get() == this) continue;
        if (auto* manager = dynamic_cast<IAdnetworksManager*>(component.get())) {
          _managerToUse = component;
          _managerToUseInterface = manager;
          return manager;
        }
      }
      engine::Log::error("### YOU ASSIGNED WRONG IAdnetworksManager to " + this->gameObject().name() + " !!!");
    }
    if (IAdnetworksManager* cached = cachedManager()) return cached;
    return AdNetworksManager::instance();
  }

  void Reflect(engine::FieldVisitor& fields) override { fields("managerToUse", managerToUse); }

  engine::Ref<engine::GameObject> managerToUse;

 protected:
  virtual std::string_view _typeTargetManager() const = 0;

 private:
  IAdnetworksManager* cachedManager() const { return _managerToUse.expired() ? nullptr : _managerToUseInterface; }

  std::weak_ptr<engine::Component> _managerToUse;
  IAdnetworksManager* _managerToUseInterface = nullptr;
};

}  // namespace AdNetworks
