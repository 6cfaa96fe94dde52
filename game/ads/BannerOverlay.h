#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace AdNetworks {

// A dark, translucent strip at the screen edge where the banner sits, shown while the banner
// shows (or all the time, when the manager says so). Built once the ads manager is up.
class BannerOverlay final : public engine::Component {
 public:
  static constexpr int SORTING_ORDER = 125;
  // The banner's height in screen pixels.
  static float BannerHeight();

  engine::GameObject* panel() const { return _panel.get(); }

  engine::Ref<engine::GameObject> _panel;
  float timer = 0.0f;

 protected:
  void Start() override;
  void Update() override;

 private:
  static engine::Routine BuildWhenReady(engine::Ref<BannerOverlay> self);
  void Create();
};

}  // namespace AdNetworks
