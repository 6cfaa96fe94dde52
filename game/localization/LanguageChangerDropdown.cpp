/*
 * Fills a dropdown with the enabled languages and switches the game's language when the player
 * picks one. Awake finds the dropdown and subscribes, Start fills the list, and OnChanged turns
 * the chosen position back into a language. This relies on the options standing in the same order
 * as the enabled languages.
 */
#include "game/localization/LanguageChangerDropdown.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "game/localization/LanguageController.h"

ENGINE_REGISTER_COMPONENT(NimbLocalization::LanguageChangerDropdown, "LanguageChangerDropdown")

namespace NimbLocalization {

void LanguageChangerDropdown::Awake() {
  _d = gameObject().GetComponent<engine::Dropdown>();
  if (!_d) {
    engine::Log::error("[Localization]: LanguageChangerDropdown on " + gameObject().name() + " has no Dropdown");
    return;
  }
  valueChanged_ = _d->onValueChanged.subscribe([this](int id) { OnChanged(id); });
}

void LanguageChangerDropdown::OnDestroy() {
  // The handler captures a bare this, so it must be removed before this component goes; the
  // dropdown may already be gone by then.
  if (auto* dropdown = _d.get(); dropdown && valueChanged_) dropdown->onValueChanged.unsubscribe(*valueChanged_);
  valueChanged_.reset();
}

void LanguageChangerDropdown::Start() {
  if (!_d) return;
  const auto languages = LanguageController::languagesEnabled();
  const SystemLanguage selected = LanguageController::languageSelected();
  std::vector<std::string> options;
  // Stays at the first entry if the selected language is not among the enabled ones.
  int current = 0;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    options.push_back(LanguageController::GetLocalizedLanguageName(languages[i]));
    if (languages[i] == selected) current = static_cast<int>(i);
  }
  _d->ClearOptions();
  _d->AddOptions(options);
  // Showing the current choice is not a choice: no selection, no language-changed event.
  _d->SetValueWithoutNotify(current);
}

void LanguageChangerDropdown::OnChanged(int id) {
  const auto languages = LanguageController::languagesEnabled();
  // The list is fetched anew, so the position is checked against its present size; one outside it
  // is ignored.
  if (id < 0 || static_cast<std::size_t>(id) >= languages.size()) return;
  LanguageController::ChangeLanguage(languages[static_cast<std::size_t>(id)]);
}

}  // namespace NimbLocalization
