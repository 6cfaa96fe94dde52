#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "game/localization/TextLocalizator.h"

namespace engine {
class TextMeshProUGUI;
}

namespace NimbLocalization {

// Localizes the rich text renderer's UI text on the same object.
class TMProTextLocalizator final : public TextLocalizator {
 public:
  // Looks the widget up again while none is kept.
  std::string text() override;
  // Writes through the kept widget only.
  void setText(std::string value) override;

 protected:
  // Subscribes, then keeps the widget.
  void Awake() override;

 private:
  engine::Ref<engine::TextMeshProUGUI> _t;
};

}  // namespace NimbLocalization
