#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TextGraphic;
}

namespace Velquiz {

// Asks before the player stops: take the prize reached, or (with nothing won yet) leave
// with nothing.
class PopupLeaveGame final : public engine::Component {
 public:
  void UpdateTexts();
  // The leave button: closes the popup and takes the money.
  void OnClickLeave();
  // The keep-playing button (and Escape).
  void OnClickClose();

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Ref<engine::TextGraphic> _text;
  engine::Ref<engine::TextGraphic> _textButtonLeave;
};

}  // namespace Velquiz
