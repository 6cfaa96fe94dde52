/*
 * Keeps a widget in the selected language. Waking subscribes to the language change; the first
 * frame and each later change end in the same call, which reads the selected language and hands it
 * to the subclass's overload. Destruction drops the subscription.
 */
#include "game/localization/ComponentLocalizator.h"

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/localization/LanguageController.h"

namespace NimbLocalization {

void ComponentLocalizator::Reflect(engine::FieldVisitor& fields) { fields("_key", _key); }

void ComponentLocalizator::Awake() {
  // Through a handle: a change raised while this component is being torn down reaches nothing.
  languageChanged_ =
      engine::connect(LanguageController::onLanguageChanged, weakly(&ComponentLocalizator::OnLanguageChanged));
}

void ComponentLocalizator::Start() { Translate(); }

void ComponentLocalizator::OnDestroy() { languageChanged_.reset(); }

void ComponentLocalizator::OnLanguageChanged() { Translate(); }

void ComponentLocalizator::Translate() { Translate(LanguageController::languageSelected()); }

void ComponentLocalizator::LogError(std::string_view msg) const {
  static const engine::PrefixedLog log("###[Localizator]: ");
  log.error(std::string(msg) + " at path: " + GetObjPath());
}

std::string ComponentLocalizator::GetObjPath() const {
  const engine::GameObject* object = &gameObject();
  std::string path = object->name();
  // Climbs from the parent and puts each name in front, so Label inside Panel inside Canvas gives
  // Canvas/Panel/Label.
  for (object = object->parent(); object; object = object->parent()) path = object->name() + "/" + path;
  return path;
}

}  // namespace NimbLocalization
