#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Toggle.h"
#include "game/audio/SoundType.h"

namespace Velquiz {

// Binds the toggle widget on its object to one of the player's audio switches: the widget
// shows the stored switch whenever it is shown, and flipping it writes the switch.
class AudioToggle final : public engine::Component {
 public:
  SoundType type = SoundType::SOUNDS;

  // The stored switch of `type` (false for any other type).
  bool value() const;
  void setValue(bool value);

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ShowStoredValue();

  engine::Ref<engine::Toggle> _t;
  bool _isStarted = false;
  engine::SubscriptionToken subscription_ = 0;
};

}  // namespace Velquiz
