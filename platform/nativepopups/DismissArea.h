#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace platform::nativepopups {

class NativeDialog;

// The shade around a popup's window: a tap there dismisses the popup.
class DismissArea : public engine::Component, public engine::PointerHandler {
 public:
  void setDialog(engine::Ref<NativeDialog> dialog) { dialog_ = std::move(dialog); }
  void OnPointerClick(const engine::PointerEventData& e) override;

 private:
  engine::Ref<NativeDialog> dialog_;
};

}  // namespace platform::nativepopups
