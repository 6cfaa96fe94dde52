#pragma once

#include "engine/scene/Component.h"

namespace platform::notifications {

// The package's hidden object in the running world: it lets the desktop package deliver
// what falls due every frame, and tells it whether the game has focus.
class LocalNotificationsHost final : public engine::Component {
 public:
  bool appHasFocus() const { return focused_; }
  // Whether this frame's late update has run: changes after it (signals sent between frames)
  // are written at once, as no step of the frame is left to write them.
  bool frameEnded() const;

 protected:
  void Update() override;
  // Writes the frame's changes of the schedule before the frame ends.
  void LateUpdate() override;
  void OnApplicationFocus(bool hasFocus) override { focused_ = hasFocus; }

 private:
  bool focused_ = true;  // the app starts in front
  int lateUpdatedFrame_ = -1;
};

}  // namespace platform::notifications
