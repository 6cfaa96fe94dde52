#pragma once

#include "engine/scene/Component.h"

namespace platform::nativepopups {

// Turns the busy indicator's ring, in real time so that it spins while the game is stopped.
class BusySpinner : public engine::Component {
 public:
  static constexpr float DEGREES_PER_SECOND = -270.0f;

 protected:
  void Update() override;
};

}  // namespace platform::nativepopups
