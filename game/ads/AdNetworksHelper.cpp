/*
 * Gives the ad classes delayed and connection-dependent callbacks, remote configuration values,
 * scene lookup by class name and a compact clock. The callbacks run as routines on the ads
 * manager, so they need a live manager and stop with it. Lookups go through the current world and
 * fall back to a default, false or null when there is none.
 */
#include "game/ads/AdNetworksHelper.h"

#include <cstdint>

#include "engine/net/NetworkReachability.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/time/DateTime.h"
#include "engine/time/Time.h"
#include "game/ads/AdNetworksManager.h"
#include "game/services/FirebaseRemoteConfigController.h"

namespace AdNetworks {
namespace {

// The live remote configuration controller, without creating one.
Velquiz::FirebaseRemoteConfigController* remoteConfig() {
  auto* world = engine::World::currentOrNull();
  if (!world) return nullptr;
  return world->FindObjectOfType<Velquiz::FirebaseRemoteConfigController>().get();
}

// Without a manager the routine is dropped and its callback never runs.
void host(engine::Routine routine) {
  if (AdNetworksManager* manager = AdNetworksManager::instance()) manager->StartCoroutine(std::move(routine));
}

}  // namespace

bool AdNetworksHelper::isInternetConnectionAvailable() const { return engine::NetworkReachability::isReachable(); }

void AdNetworksHelper::WaitInternetConnection(std::function<void()> a) { host(WaitingInternet(std::move(a))); }

// Tests before it waits, then again every 5 seconds. The callback is taken by value because the
// routine outlives the call that started it.
engine::Routine AdNetworksHelper::WaitingInternet(std::function<void()> a) {
  while (!engine::NetworkReachability::isReachable()) co_await engine::WaitForSeconds{5.0f};
  if (a) a();
}

void AdNetworksHelper::ActionDelayed(std::function<void()> a, float delay) { host(Delayed(std::move(a), delay)); }

engine::Routine AdNetworksHelper::Delayed(std::function<void()> a, float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  if (a) a();
}

void AdNetworksHelper::ActionDelayedMaxDepends(std::function<void()> a) {
  AdNetworksManager* manager = AdNetworksManager::instance();
  const float sinceInit = manager ? manager->secondsAfterInit() : engine::Time::time();
  // With 0.4 seconds since initialization the action waits 1 second; with 5 seconds it waits 0.01.
  ActionDelayed(std::move(a), sinceInit < 1.0f ? 1.0f : 0.01f);
}

template <typename T>
T AdNetworksHelper::GetRemote(std::string_view key, T defValue) {
  auto* remote = remoteConfig();
  return remote ? remote->GetValue<T>(key, defValue) : defValue;
}

// The template's body is visible only in this source file, so a type used elsewhere needs its own
// instantiation here or the program will not link.
template float AdNetworksHelper::GetRemote<float>(std::string_view, float);
template int AdNetworksHelper::GetRemote<int>(std::string_view, int);
template bool AdNetworksHelper::GetRemote<bool>(std::string_view, bool);
template std::string AdNetworksHelper::GetRemote<std::string>(std::string_view, std::string);

bool AdNetworksHelper::IsRemoteUpdated() {
  auto* remote = remoteConfig();
  return remote && remote->isUpdated();
}

// Compares registered names, so a class missing from the registry gives null without a scan. The
// first match decides: if the world cannot find an object by that component's object name, the
// result is null and later matches are not tried.
engine::GameObject* AdNetworksHelper::FindGameObjectOfType(std::string_view typeName) {
  if (!engine::ComponentRegistry::has(typeName)) return nullptr;
  auto* world = engine::World::currentOrNull();
  if (!world) return nullptr;
  for (const auto& component : world->FindObjectsOfTypeAll<engine::Component>()) {
    if (!component || engine::ComponentRegistry::nameOf(*component) != typeName) continue;
    if (auto found = world->Find(component->gameObject().name())) return found.get();
    return nullptr;
  }
  return nullptr;
}

// One day after the start gives 86400. The count fits a 32-bit int for about 68 years, into 2085.
int AdNetworksHelper::CurrentTime() {
  const auto start = engine::DateTime::FromYmdHms(2017, 1, 1);
  return static_cast<int>(engine::DateTime::UtcNow().SecondsSince(start));
}

}  // namespace AdNetworks
