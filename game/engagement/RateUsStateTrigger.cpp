/*
 * Subscribes to the game's state changes in Start and, when a listed state comes in, hands the
 * rate-us popup an event to count and the delay to wait, leaving the decision to ask to it.
 * OnDestroy drops the subscription.
 */
#include "game/engagement/RateUsStateTrigger.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "game/core/GameplayController.h"
#include "game/engagement/RateUsPopupController.h"

namespace Velquiz {

ENGINE_REGISTER_COMPONENT(RateUsStateTrigger, "RateUsStateTrigger")

void RateUsStateTrigger::Reflect(engine::FieldVisitor& fields) {
  fields("_states", _states);
  fields("_delay", _delay);
}

void RateUsStateTrigger::Start() {
  auto* game = GameplayController::instance();
  if (!game) return;
  game_ = game->selfRef<GameplayController>();
  // The handler looks its trigger up through a Ref on each call, so one that is gone or disabled
  // does nothing.
  token_ = game->onStateChanged.subscribe([self = selfRef<RateUsStateTrigger>()](State state) {
    auto* trigger = self.get();
    if (!trigger || !trigger->enabled() || suspended_) return;
    if (std::find(trigger->_states.begin(), trigger->_states.end(), static_cast<int>(state)) == trigger->_states.end())
      return;
    if (auto* rate = RateUsPopupController::instance()) rate->OpinionDialogShow(true, trigger->_delay);
  });
}

void RateUsStateTrigger::OnDestroy() {
  if (auto* game = game_.get()) game->onStateChanged.unsubscribe(token_);
  game_.reset();
}

}  // namespace Velquiz
