#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace platform::ads {

class SimulatedAdSdk;

// Steps the simulated ad SDK once per frame, on the frame's real time.
class SimulatedAdSdkDriver final : public engine::Component {
 public:
  void attach(std::weak_ptr<SimulatedAdSdk*> sdk) { sdk_ = std::move(sdk); }

 protected:
  void Update() override;

 private:
  std::weak_ptr<SimulatedAdSdk*> sdk_;
};

}  // namespace platform::ads
