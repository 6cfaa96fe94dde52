#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/device/SystemLanguage.h"
#include "game/localization/LanguageReplacement.h"

namespace NimbLocalization {

using SystemLanguage = engine::SystemLanguage;

// Which language texts and pictures are shown in: the offered (enabled) languages, the
// fallback (default) language, and the player's choice, kept in the preference store.
// Static, main thread only. Loaded values are kept for the run (a new world is a new run).
class LanguageController {
 public:
  // The enabled-languages asset: {"langs": [10, 30]} offers English and Russian.
  struct LangsContainer {
    std::vector<int> langs;
  };

  static constexpr std::string_view ASSET_LANGUAGES_ENABLED = "NimbLocalization/languagesEnabled";
  static constexpr std::string_view ASSET_LANGUAGE_DEFAULT = "NimbLocalization/languageSelected";
  static constexpr std::string_view PREFS_KEY_SELECTED = "LocalizationSelected";

  // Offered languages in display order; without the asset, only the default language.
  static std::vector<SystemLanguage> languagesEnabled();
  static void setLanguagesEnabled(std::vector<SystemLanguage> value);
  // Fallback language; English without the asset or when it holds no whole number.
  static SystemLanguage languageDefault();
  static void setLanguageDefault(SystemLanguage value);
  // The stored choice, or the system language before any choice (not checked against the
  // enabled list: lookups fall back to the default language).
  static SystemLanguage languageSelected();
  // Stores `value`, or the nearest enabled language to it, and raises onLanguageChanged once.
  static void setLanguageSelected(SystemLanguage value);
  static SystemLanguage languageSystem();
  static const LanguageReplacement& languagesReplacements();

  // Raised once per selection, after the stored value has settled on an enabled language.
  static inline engine::Event<> onLanguageChanged;

  static void ChangeLanguage(SystemLanguage language) { setLanguageSelected(language); }
  // The language in its own name ("Deutsch", "Русский"); the enumeration name for scripts the
  // UI font cannot draw ("ChineseSimplified").
  static std::string GetLocalizedLanguageName(SystemLanguage lang);
  static int SystemLanguageToInt(SystemLanguage language) { return static_cast<int>(language); }
  static SystemLanguage IntToSystemLanguage(int value) { return static_cast<SystemLanguage>(value); }

 private:
  static bool isLanguageEnabled(SystemLanguage lang);
  // The selection's fallback: the default language, its replacement, or the first enabled
  // language. False when it had to take the first enabled language.
  static bool CheckLanguageSelected_();
  static void storeSelected(SystemLanguage language);
  static void forgetLoaded();
  static bool registerTeardown();

  static inline std::optional<std::vector<SystemLanguage>> _languagesEnabled;
  static inline SystemLanguage _languageDefault = SystemLanguage::Unknown;
  static const LanguageReplacement _languagesReplacements;
  static const bool teardownRegistered_;
};

void from_json(const nlohmann::json& json, LanguageController::LangsContainer& container);

}  // namespace NimbLocalization
