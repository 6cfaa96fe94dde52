/*
 * Gives session statistics one way to read and reset ad counters, whoever provides them. Each
 * query first checks for a registered Source and otherwise looks up the ads manager in the current
 * world. The Source is shared static state that is dropped when the world is torn down. The pause
 * event is separate and works without either.
 */
#include "game/services/AdsSessionLink.h"

#include "engine/scene/World.h"
#include "game/ads/AdNetworksManager.h"
#include "game/foundation/Extensions.h"

namespace Velquiz {
namespace {

struct State {
  AdsSessionLink::Source source;
  // Kept apart from the functions, so a Source with empty functions still counts as registered.
  bool present = false;
};

State& state() {
  static State s;
  static bool registered = false;
  // The teardown hook is added once, on first use, and keeps a Source from outliving its world.
  if (!registered) {
    registered = true;
    engine::World::addTeardownHook([] { AdsSessionLink::clearSource(); });
  }
  return s;
}

// The scene's ads manager, if there is one (never made for the asking).
AdNetworks::AdNetworksManager* sceneManager() {
  engine::World* world = engine::World::currentOrNull();
  return world ? world->FindObjectOfType<AdNetworks::AdNetworksManager>().get() : nullptr;
}

}  // namespace

engine::Event<>& AdsSessionLink::onPauseForAds() {
  static engine::Event<> event;
  return event;
}

void AdsSessionLink::raisePauseForAds() { Extensions::SafeInvoke(onPauseForAds()); }

void AdsSessionLink::setSource(Source source) {
  state().source = std::move(source);
  state().present = true;
}

// After this, queries go back to the scene's manager.
void AdsSessionLink::clearSource() {
  state().source = {};
  state().present = false;
}

bool AdsSessionLink::hasSource() { return state().present || sceneManager() != nullptr; }

bool AdsSessionLink::hasSettings() {
  const auto& s = state();
  // A registered Source wins even over an existing manager. If it lacks this function, the answer
  // is false.
  if (s.present) return s.source.hasSettings && s.source.hasSettings();
  // The manager exists but may not have its ad units yet; callers get false until it does.
  if (auto* manager = sceneManager()) return manager->adUnitsCurrent() != nullptr;
  return true;
}

AdsSessionLink::Counters AdsSessionLink::counters() {
  const auto& s = state();
  // A Source without a counters function reads as all zeros.
  if (s.present) return s.source.counters ? s.source.counters() : Counters{};
  Counters c;
  auto* manager = sceneManager();
  const auto* settings = manager ? manager->adUnitsCurrent().get() : nullptr;
  // No manager or no settings also gives zeros, so callers need no check of their own.
  if (!settings) return c;
  c.bannerShows = settings->bannerUnits().countersShow();
  c.interstitialShows = settings->interstitialUnits().countersShow();
  c.rewardedShows = settings->rewardedVideoUnits().countersShow();
  c.bannerClicks = settings->bannerUnits().countersClick();
  c.interstitialClicks = settings->interstitialUnits().countersClick();
  c.rewardedClicks = settings->rewardedVideoUnits().countersClick();
  c.rewardedRewards = settings->rewardedVideoUnits().countersReward();
  return c;
}

void AdsSessionLink::countersReset() {
  const auto& s = state();
  if (s.present) {
    // With a Source registered the manager's counters are left alone, even if the Source has no
    // reset function.
    if (s.source.countersReset) s.source.countersReset();
    return;
  }
  auto* manager = sceneManager();
  if (auto* settings = manager ? manager->adUnitsCurrent().get() : nullptr) {
    settings->bannerUnits().CountersReset(false);
    settings->interstitialUnits().CountersReset(false);
    settings->rewardedVideoUnits().CountersReset(false);
  }
}

}  // namespace Velquiz
