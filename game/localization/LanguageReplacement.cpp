/*
 * Turns the replacement items into a lookup map once; items changed after the first lookup have no
 * effect.
 */
#include "game/localization/LanguageReplacement.h"

namespace NimbLocalization {

const std::map<engine::SystemLanguage, engine::SystemLanguage>& LanguageReplacement::dictionary() const {
  if (!_dictionary) {
    _dictionary.emplace();
    for (const auto& item : replacements) _dictionary->emplace(item.from, item.to);
  }
  return *_dictionary;
}

}  // namespace NimbLocalization
