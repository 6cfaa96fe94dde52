#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "game/localization/TextLocalizator.h"

namespace engine {
class Text;
}

namespace NimbLocalization {

// Localizes the plain UI text on the same object.
class TextUILocalizator final : public TextLocalizator {
 public:
  // Both look the widget up again while none is kept.
  std::string text() override;
  void setText(std::string value) override;

 protected:
  // Subscribes, then keeps the widget.
  void Awake() override;

 private:
  engine::Text* widget();

  engine::Ref<engine::Text> _t;
};

}  // namespace NimbLocalization
