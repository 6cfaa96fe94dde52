#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Velquiz {

class GameplayController;

// Scene glue: each time the game enters one of `_states`, it counts an event for the rate-us
// flow and lets the flow ask, `_delay` seconds of game time later, if its rule allows.
class RateUsStateTrigger final : public engine::Component {
 public:
  void Reflect(engine::FieldVisitor& fields) override;

  // Off for runs in which nobody answers native dialogs (the bot), so none is left open.
  static void setSuspended(bool value) { suspended_ = value; }
  static bool suspended() { return suspended_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<int> _states{3};  // GAME_WIN
  float _delay = 1.5f;
  engine::Ref<GameplayController> game_;
  engine::SubscriptionToken token_ = 0;
  static inline bool suspended_ = false;
};

}  // namespace Velquiz
