#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/SystemLanguage.h"

namespace NimbLocalization {

using SystemLanguage = engine::SystemLanguage;

// The loaded translation table and its lookups, with the fallback to the default language.
// Static, main thread only; loaded on the first lookup and kept for the run.
//
// A screen fills a text with GetLocalizedString(key) and refills it when the player picks
// another language: subscribe to LanguageController::onLanguageChanged (keep the
// engine::connect result as a member so that it unsubscribes with the screen).
class LocalizationController {
 public:
  struct LocalizedString {
    SystemLanguage language = SystemLanguage::Unknown;
    std::string key;
    std::string value;
    bool operator==(const LocalizedString&) const = default;
  };

  // (Re)builds the table from the translation asset.
  static void Load();
  // Whether the table holds a text of `key` in `lang` itself (no fallback).
  static bool IsExist(std::string_view key, SystemLanguage lang);
  // The entry of `key` in `lang`, else in the default language, else an empty text.
  static LocalizedString GetLocalized(std::string_view key, SystemLanguage lang);
  // The text in the selected language (LanguageController::languageSelected).
  static std::string GetLocalizedString(std::string_view key);
  static std::string GetLocalizedString(std::string_view key, SystemLanguage lang);
  // The text in the selected language; `english` while the table lacks the key.
  static std::string GetLocalizedStringOr(std::string_view key, std::string_view english);

 private:
  static const LocalizedString* find(std::string_view key, SystemLanguage lang);
  static void forgetLoaded();
  static bool registerTeardown();

  // One entry per language and key, grouped by language in header order, keys in file order.
  static inline std::optional<std::vector<LocalizedString>> _data;
  // language -> key -> position in _data, so that a lookup need not scan.
  static inline std::map<SystemLanguage, std::map<std::string, std::size_t, std::less<>>> index_;
  static const bool teardownRegistered_;
};

}  // namespace NimbLocalization
