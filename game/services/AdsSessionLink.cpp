#include "game/services/AdsSessionLink.h"

#include "engine/scene/World.h"
#include "game/foundation/Extensions.h"

namespace Velquiz {
namespace {

struct State {
  AdsSessionLink::Source source;
  bool present = false;
};

State& state() {
  static State s;
  static bool registered = false;
  if (!registered) {
    registered = true;
    engine::World::addTeardownHook([] { AdsSessionLink::clearSource(); });
  }
  return s;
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

void AdsSessionLink::clearSource() {
  state().source = {};
  state().present = false;
}

bool AdsSessionLink::hasSource() { return state().present; }

bool AdsSessionLink::hasSettings() {
  const auto& s = state();
  if (!s.present) return true;
  return s.source.hasSettings && s.source.hasSettings();
}

AdsSessionLink::Counters AdsSessionLink::counters() {
  const auto& s = state();
  return s.present && s.source.counters ? s.source.counters() : Counters{};
}

void AdsSessionLink::countersReset() {
  const auto& s = state();
  if (s.present && s.source.countersReset) s.source.countersReset();
}

}  // namespace Velquiz
