/*
 * Connects the localized text to the TextMeshProUGUI on the same object; Awake runs the base
 * set-up and then keeps the widget that reading and writing use.
 */
#include "game/localization/TMProTextLocalizator.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextMeshProUGUI.h"

ENGINE_REGISTER_COMPONENT(NimbLocalization::TMProTextLocalizator, "TMProTextLocalizator")

namespace NimbLocalization {

void TMProTextLocalizator::Awake() {
  TextLocalizator::Awake();
  _t = gameObject().GetComponent<engine::TextMeshProUGUI>();
}

std::string TMProTextLocalizator::text() {
  // Covers a read that comes before Awake has kept the widget, including one made during the base
  // set-up.
  if (!_t) _t = gameObject().GetComponent<engine::TextMeshProUGUI>();
  auto* t = _t.get();
  return t ? t->text() : std::string();
}

void TMProTextLocalizator::setText(std::string value) {
  if (auto* t = _t.get()) {
    t->setText(std::move(value));
  } else {
    engine::Log::warning("TMProTextLocalizator on " + gameObject().path() + " has no TextMeshProUGUI widget");
  }
}

}  // namespace NimbLocalization
