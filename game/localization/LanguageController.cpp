/*
 * Settles which language the game is shown in. The offered list and the default language are read
 * from their assets on first use and cached in static state until the teardown hook clears them,
 * while the choice itself lives in the preference store. A selection is stored first, then checked
 * against the offered list, moved to a replacement or a fallback if it is not there, and only then
 * announced, so listeners that read the selected language find the settled value.
 */
#include "game/localization/LanguageController.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/json/JsonMapping.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/foundation/Extensions.h"

namespace NimbLocalization {
namespace {

// A whole decimal number with optional white space around it and an optional sign.
std::optional<int> parseWholeNumber(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(space) - first + 1);
  // std::from_chars accepts a minus sign but no plus sign, so the plus has to go first.
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "10" gives 10, while "10a" stops at the letter and gives
  // nothing. A number too large for int comes back as an error.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

const LanguageReplacement LanguageController::_languagesReplacements({
    {SystemLanguage::Ukrainian, SystemLanguage::Russian},
    {SystemLanguage::Belarusian, SystemLanguage::Russian},
});

// The value itself tells nothing; initializing it is what registers the hook.
const bool LanguageController::teardownRegistered_ = LanguageController::registerTeardown();

bool LanguageController::registerTeardown() {
  engine::World::addTeardownHook(&LanguageController::forgetLoaded);
  return true;
}

// Drops values put in by the setters as well as those read from the assets. The stored choice
// stays, since it is in the preference store.
void LanguageController::forgetLoaded() {
  _languagesEnabled.reset();
  _languageDefault = SystemLanguage::Unknown;
}

// nlohmann::json finds this by argument-dependent lookup when get<LangsContainer>() runs, so it
// has to stay in the namespace of LanguageController. A missing or null "langs" leaves an empty
// list and is no error; a wrong type throws.
void from_json(const nlohmann::json& json, LanguageController::LangsContainer& container) {
  container.langs.clear();
  if (!json.is_object()) throw engine::JsonMappingError("expected an object, got " + std::string(json.type_name()));
  const auto langs = json.find("langs");
  if (langs == json.end() || langs->is_null()) return;
  if (!langs->is_array())
    throw engine::JsonMappingError("langs: expected an array, got " + std::string(langs->type_name()));
  for (const auto& code : *langs) container.langs.push_back(engine::fromJsonValue<int>(code));
}

std::vector<SystemLanguage> LanguageController::languagesEnabled() {
  if (!_languagesEnabled) {
    std::vector<SystemLanguage> list;
    // Tells an asset that lists nothing from one that could not be read: {"langs": []} keeps the
    // list empty, while a missing or broken asset gives the default language alone.
    bool read = false;
    if (const auto text = engine::Resources::loadText(ASSET_LANGUAGES_ENABLED)) {
      try {
        const auto container = nlohmann::json::parse(*text).get<LangsContainer>();
        for (int code : container.langs) list.push_back(IntToSystemLanguage(code));
        read = true;
      } catch (const std::exception& e) {
        // A broken asset offers what a missing one offers rather than stopping the app.
        engine::Log::warning("[Localization]: " + std::string(ASSET_LANGUAGES_ENABLED) +
                             " is not a languages record (" + e.what() + "); only the default language is offered");
      }
    }
    if (!read) list = {languageDefault()};
    _languagesEnabled = std::move(list);
  }
  return *_languagesEnabled;
}

void LanguageController::setLanguagesEnabled(std::vector<SystemLanguage> value) {
  _languagesEnabled = std::move(value);
}

SystemLanguage LanguageController::languageDefault() {
  // Unknown doubles as the mark for "not loaded yet", so passing it to setLanguageDefault makes
  // the next query read the asset again.
  if (_languageDefault == SystemLanguage::Unknown) {
    const auto text = engine::Resources::loadText(ASSET_LANGUAGE_DEFAULT);
    const auto code = text ? parseWholeNumber(*text) : std::nullopt;
    _languageDefault = code ? IntToSystemLanguage(*code) : SystemLanguage::English;
  }
  return _languageDefault;
}

void LanguageController::setLanguageDefault(SystemLanguage value) { _languageDefault = value; }

SystemLanguage LanguageController::languageSelected() {
  auto& prefs = engine::PreferenceStore::instance();
  // Nothing is written here, so the answer follows the system language until a choice is stored.
  if (!prefs.hasKey(PREFS_KEY_SELECTED)) return languageSystem();
  return IntToSystemLanguage(prefs.getInt(PREFS_KEY_SELECTED));
}

// With English and Russian offered and English as the default, choosing Ukrainian stores
// Ukrainian, finds Russian as its replacement and calls itself, which stores Russian and raises
// the event. Choosing German has no replacement, so the fallback stores English before the event.
void LanguageController::setLanguageSelected(SystemLanguage value) {
  storeSelected(value);
  if (!isLanguageEnabled(value)) {
    const auto& replacements = _languagesReplacements.dictionary();
    if (const auto it = replacements.find(value); it != replacements.end()) {
      // Targets are never replaced themselves, so this goes one level deep.
      setLanguageSelected(it->second);
      // The inner call has already raised the event; going on would raise it a second time.
      return;
    }
    CheckLanguageSelected_();
  }
  Velquiz::Extensions::SafeInvoke(onLanguageChanged);
}

bool LanguageController::CheckLanguageSelected_() {
  const SystemLanguage fallback = languageDefault();
  if (isLanguageEnabled(fallback)) {
    storeSelected(fallback);
    return true;
  }
  // Reached when the default language is not offered itself: a Ukrainian default with Russian
  // offered settles on Russian.
  const auto& replacements = _languagesReplacements.dictionary();
  if (const auto it = replacements.find(fallback); it != replacements.end() && isLanguageEnabled(it->second)) {
    storeSelected(it->second);
    return true;
  }
  // An empty list becomes the fallback alone, so that front() below has an element. The call to
  // languagesEnabled() also makes sure the optional is filled before the next line dereferences
  // it.
  if (languagesEnabled().empty()) _languagesEnabled = std::vector<SystemLanguage>{fallback};
  storeSelected(_languagesEnabled->front());
  return false;
}

SystemLanguage LanguageController::languageSystem() { return engine::DeviceInfo::systemLanguage(); }

const LanguageReplacement& LanguageController::languagesReplacements() { return _languagesReplacements; }

std::string LanguageController::GetLocalizedLanguageName(SystemLanguage lang) {
  // Each language in its own name, as a speaker looks for it in the list. Scripts the UI font
  // has no letters for (or that run right to left) keep the enumeration name.
  switch (lang) {
    case SystemLanguage::Afrikaans: return "Afrikaans";
    case SystemLanguage::Basque: return "Euskara";
    case SystemLanguage::Belarusian: return "Беларуская";
    case SystemLanguage::Bulgarian: return "Български";
    case SystemLanguage::Catalan: return "Català";
    case SystemLanguage::Czech: return "Čeština";
    case SystemLanguage::Danish: return "Dansk";
    case SystemLanguage::Dutch: return "Nederlands";
    case SystemLanguage::Estonian: return "Eesti";
    case SystemLanguage::Faroese: return "Føroyskt";
    case SystemLanguage::Finnish: return "Suomi";
    case SystemLanguage::French: return "Français";
    case SystemLanguage::German: return "Deutsch";
    case SystemLanguage::Greek: return "Ελληνικά";
    case SystemLanguage::Hungarian: return "Magyar";
    case SystemLanguage::Icelandic: return "Íslenska";
    case SystemLanguage::Indonesian: return "Bahasa Indonesia";
    case SystemLanguage::Italian: return "Italiano";
    case SystemLanguage::Latvian: return "Latviešu";
    case SystemLanguage::Lithuanian: return "Lietuvių";
    case SystemLanguage::Norwegian: return "Norsk";
    case SystemLanguage::Polish: return "Polski";
    case SystemLanguage::Portuguese: return "Português";
    case SystemLanguage::Romanian: return "Română";
    case SystemLanguage::Russian: return "Русский";
    case SystemLanguage::SerboCroatian: return "Srpskohrvatski";
    case SystemLanguage::Slovak: return "Slovenčina";
    case SystemLanguage::Slovenian: return "Slovenščina";
    case SystemLanguage::Spanish: return "Español";
    case SystemLanguage::Swedish: return "Svenska";
    case SystemLanguage::Turkish: return "Türkçe";
    case SystemLanguage::Ukrainian: return "Українська";
    case SystemLanguage::Vietnamese: return "Tiếng Việt";
    // Takes the languages without a case above, and also numbers outside the enumeration, since
    // IntToSystemLanguage casts without checking.
    default: return std::string(engine::ToString(lang));
  }
}

bool LanguageController::isLanguageEnabled(SystemLanguage lang) {
  // Each call returns a new copy, so both iterators must come from this one.
  const auto list = languagesEnabled();
  return std::find(list.begin(), list.end(), lang) != list.end();
}

// Raises no event, which lets a selection store several values on its way to one notice. The
// preference holds the enumeration's number, so renumbering the languages would change what stored
// choices mean.
void LanguageController::storeSelected(SystemLanguage language) {
  engine::PreferenceStore::instance().setInt(PREFS_KEY_SELECTED, SystemLanguageToInt(language));
}

}  // namespace NimbLocalization
