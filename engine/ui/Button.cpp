/*
 * Sends taps and direct Press() calls down one path, so both meet the same active and interactable
 * check before any bound call runs.
 */
#include "engine/ui/Button.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::Button, "Button")

namespace engine {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  calls_.invoke(*this);
  if (onClick.hasSubscribers()) onClick.invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Reflect(FieldVisitor& f) {
  Selectable::Reflect(f);
  calls_.reflect(f, "onClick");
}

}  // namespace engine
