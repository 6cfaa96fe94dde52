/*
 * Builds the placement string from a base and custom entries, held in one shared state.
 * RetrievePlacements takes the base from the remote values at once, or subscribes to their next
 * update and then runs again. Until Set has run, Get returns its invalid marker even if custom
 * entries exist. World teardown puts the state back to unretrieved and empty.
 */
#include "game/ads/Placements.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/World.h"
#include "game/ads/AdNetworksHelper.h"
#include "game/foundation/kit/NimbDebug.h"
#include "game/services/FirebaseRemoteConfigController.h"

namespace AdNetworks {
namespace {

struct State {
  // Trace lines may read the placement from the SDK's thread.
  std::mutex mutex;
  std::string placementCurrent;
  bool isRetrieved = false;
  std::vector<std::pair<std::string, std::string>> custom;  // insertion order
  engine::SubscriptionToken updateToken = 0;
};

// Registers the teardown hook on the first call only, so repeated calls do not stack hooks.
State& state() {
  static State s;
  static bool registered = false;
  if (!registered) {
    registered = true;
    engine::World::addTeardownHook([] {
      std::lock_guard lock(s.mutex);
      s.placementCurrent.clear();
      s.isRetrieved = false;
      s.custom.clear();
      // A token left non-zero would stop RetrievePlacements from subscribing in the next world.
      s.updateToken = 0;
    });
  }
  return s;
}

}  // namespace

bool Placements::isRetrieved() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.isRetrieved;
}

void Placements::RetrievePlacements() {
  auto* world = engine::World::currentOrNull();
  auto remote = world ? world->FindObjectOfType<Velquiz::FirebaseRemoteConfigController>()
                      : engine::Ref<Velquiz::FirebaseRemoteConfigController>();
  if (!remote) return;
  if (remote->isUpdated()) {
    Set(remote->GetValue<std::string>(PLACEMENT_KEY_REMOTE, std::string()));
    return;
  }
  auto& s = state();
  // A subscription is already waiting, so repeated calls add no second one.
  if (s.updateToken != 0) return;
  s.updateToken = remote->onUpdated().subscribe([] {
    auto* current = engine::World::currentOrNull();
    if (!current) return;
    if (auto live = current->FindObjectOfType<Velquiz::FirebaseRemoteConfigController>()) {
      live->onUpdated().unsubscribe(state().updateToken);
      // Zeroed before the retry, which can then subscribe again if the values are still not in.
      state().updateToken = 0;
    }
    RetrievePlacements();
  });
}

void Placements::Set(std::string plc) {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.placementCurrent = plc;
    s.isRetrieved = true;
  }
  NimbKit::NimbDebug::Log("Retrieved placement: " + plc);
}

std::string Placements::Get() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.isRetrieved) return "max_placement_invalid";
  std::string custom;
  if (!s.custom.empty()) {
    custom = "|";
    // Values only, in insertion order: base "main" with "a" and "b" gives "main|a b".
    for (std::size_t i = 0; i < s.custom.size(); ++i) {
      if (i) custom += " ";
      custom += s.custom[i].second;
    }
  }
  NimbKit::NimbDebug::Log("Placement custom: " + custom);
  return s.placementCurrent + custom;
}

void Placements::AddPlacementCustom(std::string placement, std::string identifier) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // With two entries present this becomes "plc_2".
  if (identifier.empty()) identifier = "plc_" + std::to_string(s.custom.size());
  // Replacing in place keeps the entry's position in the string.
  for (auto& entry : s.custom) {
    if (entry.first == identifier) {
      entry.second = std::move(placement);
      return;
    }
  }
  s.custom.emplace_back(std::move(identifier), std::move(placement));
}

}  // namespace AdNetworks
