#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace platform::nativepopups {

class NativeDialog;

// The canvas the desktop package draws its popups on. A phone draws native popups over the
// whole app, so it lies above everything the game draws, the VPN gate's layer (32767)
// included: its warning must be seen and answered. The popups are its children, newest on top. Keys go to the topmost
// one that was on screen when they were pressed (not one that came up in the same frame): Escape (the phone's Back)
// dismisses it, Enter presses its first button; a busy indicator ignores both.
class NativePopupsLayer : public engine::Component {
 public:
  static constexpr int SORTING_ORDER = 32768;

  void add(engine::Ref<NativeDialog> dialog);
  // Open popups, oldest first.
  std::vector<NativeDialog*> open() const;
  NativeDialog* topmost() const;

 protected:
  void Update() override;

 private:
  std::vector<engine::Ref<NativeDialog>> dialogs_;
};

}  // namespace platform::nativepopups
