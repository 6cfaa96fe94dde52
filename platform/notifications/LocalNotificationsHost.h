#pragma once

#include "engine/scene/Component.h"

namespace platform::notifications {

// The package's hidden object in the running world: it lets the desktop package deliver
// what falls due every frame, and tells it whether the game has focus.
class LocalNotificationsHost final : public engine::Component {
 public:
  bool appHasFocus() const { return focused_; }

 protected:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override { focused_ = hasFocus; }

 private:
  bool focused_ = true;  // the app starts in front
};

}  // namespace platform::notifications
