/*
 * Looks texts up by language and key in a table that the first lookup loads and the teardown hook
 * drops. Rows sit in one vector, and a nested map leads from language and key to a row's position.
 * A miss falls back to the default language and then to an empty text.
 */
#include "game/localization/LocalizationController.h"

#include "engine/scene/World.h"
#include "game/localization/LanguageController.h"
#include "game/localization/LocalizationSerializer.h"

namespace NimbLocalization {

const bool LocalizationController::teardownRegistered_ = LocalizationController::registerTeardown();

bool LocalizationController::registerTeardown() {
  engine::World::addTeardownHook(&LocalizationController::forgetLoaded);
  return true;
}

void LocalizationController::forgetLoaded() {
  _data.reset();
  index_.clear();
}

void LocalizationController::Load() {
  const Translations translations = LocalizationSerializer::LoadTranslations();
  _data.emplace();
  index_.clear();
  for (const auto& [language, texts] : translations) {
    // The index holds positions, not pointers, because the vector may move its rows as it grows. A
    // repeated key adds neither an index entry nor a row, so the two stay in step.
    auto& keys = index_[language];
    for (const auto& [key, value] : texts) {
      // The reader keeps the first of repeated keys; so does the index.
      if (keys.emplace(key, _data->size()).second) _data->push_back({language, key, value});
    }
  }
}

// The pointer leads into the table and is good only until the next Load or teardown; the public
// lookups return copies.
const LocalizationController::LocalizedString* LocalizationController::find(std::string_view key, SystemLanguage lang) {
  // Tests the optional, not its size, so a table that loaded empty is not loaded again on each
  // lookup.
  if (!_data) Load();
  const auto keys = index_.find(lang);
  if (keys == index_.end()) return nullptr;
  const auto entry = keys->second.find(key);
  return entry == keys->second.end() ? nullptr : &(*_data)[entry->second];
}

bool LocalizationController::IsExist(std::string_view key, SystemLanguage lang) { return find(key, lang) != nullptr; }

LocalizationController::LocalizedString LocalizationController::GetLocalized(std::string_view key,
                                                                             SystemLanguage lang) {
  if (const auto* entry = find(key, lang)) return *entry;
  const SystemLanguage fallback = LanguageController::languageDefault();
  if (lang != fallback)
    if (const auto* entry = find(key, fallback)) return *entry;
  return {fallback, std::string(key), {}};
}

std::string LocalizationController::GetLocalizedString(std::string_view key) {
  return GetLocalized(key, LanguageController::languageSelected()).value;
}

std::string LocalizationController::GetLocalizedString(std::string_view key, SystemLanguage lang) {
  return GetLocalized(key, lang).value;
}

// An entry whose text is empty gives the English text too, just like a missing key.
std::string LocalizationController::GetLocalizedStringOr(std::string_view key, std::string_view english) {
  std::string text = GetLocalizedString(key);
  return text.empty() ? std::string(english) : text;
}

}  // namespace NimbLocalization
