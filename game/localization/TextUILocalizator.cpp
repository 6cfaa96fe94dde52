/*
 * Connects the localized text to the plain Text widget on the same object; reading and writing
 * share widget(), which repeats the lookup until a component is found and kept.
 */
#include "game/localization/TextUILocalizator.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(NimbLocalization::TextUILocalizator, "TextUILocalizator")

namespace NimbLocalization {

void TextUILocalizator::Awake() {
  // The base set-up runs before the widget is kept; a read or write during it still finds the
  // widget through widget().
  TextLocalizator::Awake();
  _t = gameObject().GetComponent<engine::Text>();
}

engine::Text* TextUILocalizator::widget() {
  if (!_t) _t = gameObject().GetComponent<engine::Text>();
  return _t.get();
}

std::string TextUILocalizator::text() {
  auto* t = widget();
  return t ? t->text() : std::string();
}

void TextUILocalizator::setText(std::string value) {
  if (auto* t = widget()) {
    t->setText(std::move(value));
  } else {
    engine::Log::warning("TextUILocalizator on " + gameObject().path() + " has no Text widget");
  }
}

}  // namespace NimbLocalization
