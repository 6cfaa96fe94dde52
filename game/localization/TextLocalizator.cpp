/*
 * Looks the key up for a text widget, first making sure that the language or the default one has
 * it, and hands the result to the derived class's setText().
 */
#include "game/localization/TextLocalizator.h"

#include "game/localization/LanguageController.h"
#include "game/localization/LocalizationController.h"

namespace NimbLocalization {

void TextLocalizator::Translate(SystemLanguage lang) {
  if (!LocalizationController::IsExist(_key, lang) &&
      !LocalizationController::IsExist(_key, LanguageController::languageDefault())) {
    LogError("No translation for key " + _key);
    return;
  }
  setText(LocalizationController::GetLocalizedString(_key, lang));
}

}  // namespace NimbLocalization
