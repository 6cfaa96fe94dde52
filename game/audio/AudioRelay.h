#pragma once

#include "engine/scene/Component.h"

namespace Velquiz {

// Lets a control in a prefab, which cannot name the scene's objects, be bound to PlaySound:
// a bound call with no target reaches this component on the control's own object, and it
// passes the sound's identifier on to the AudioController.
class AudioRelay final : public engine::Component {
 protected:
  void Awake() override;
};

}  // namespace Velquiz
