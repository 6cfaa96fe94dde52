/*
 * Turns typed reads and writes into calls on the engine's preference store, holding no values of
 * its own. Every key goes through Key_, so a setter and its getter meet at the same stored name.
 * Ints, floats and strings pass straight through, while doubles, booleans and dates are converted
 * on writing and converted back on reading. Text that does not parse yields the caller's default.
 */
#include "game/foundation/PlayerPrefsManager.h"

#include "engine/core/Log.h"
#include "engine/json/NumberText.h"
#include "engine/prefs/PreferenceStore.h"

namespace Velquiz {
namespace {

engine::PreferenceStore& store() { return engine::PreferenceStore::instance(); }

}  // namespace

const std::string PlayerPrefsManager::_prefix = "_";
const bool PlayerPrefsManager::_isPrefixSet = true;

const std::string& PlayerPrefsManager::prefix() { return _prefix; }

// The key "level" is stored as "__level": one underscore from prefix(), one added here. Changing
// either would cut the app off from values already saved.
std::string PlayerPrefsManager::Key_(std::string_view keyExternal) { return prefix() + "_" + std::string(keyExternal); }

void PlayerPrefsManager::SetInt(std::string_view key, int value) { store().setInt(Key_(key), value); }

int PlayerPrefsManager::GetInt(std::string_view key, int defaultValue) {
  return store().getInt(Key_(key), defaultValue);
}

void PlayerPrefsManager::SetString(std::string_view key, std::string_view value) {
  store().setString(Key_(key), value);
}

std::string PlayerPrefsManager::GetString(std::string_view key, std::string_view defaultValue) {
  return store().getString(Key_(key), defaultValue);
}

void PlayerPrefsManager::SetFloat(std::string_view key, float value) { store().setFloat(Key_(key), value); }

float PlayerPrefsManager::GetFloat(std::string_view key, float defaultValue) {
  return store().getFloat(Key_(key), defaultValue);
}

void PlayerPrefsManager::SetDouble(std::string_view key, double value) {
  store().setString(Key_(key), engine::formatNumber(value));
}

// The default also travels as text when the key is absent; value_or covers stored text that is not
// a number.
double PlayerPrefsManager::GetDouble(std::string_view key, double defaultValue) {
  const std::string text = store().getString(Key_(key), engine::formatNumber(defaultValue));
  return engine::parseDouble(text).value_or(defaultValue);
}

void PlayerPrefsManager::SetBool(std::string_view key, bool value) { store().setInt(Key_(key), value ? 1 : 0); }

// Only a stored 1 reads as true; any other int, such as 2 written by SetInt, reads as false.
bool PlayerPrefsManager::GetBool(std::string_view key, bool defaultValue) {
  return store().getInt(Key_(key), defaultValue ? 1 : 0) == 1;
}

void PlayerPrefsManager::SetDateTime(std::string_view key, engine::DateTime dt) {
  store().setString(Key_(std::string(key) + "_dt"), engine::formatNumber(dt.Ticks()));
}

// The time is taken afresh on each call and not stored, so repeated calls differ until SetDateTime
// is used.
engine::DateTime PlayerPrefsManager::GetDateTime(std::string_view key) {
  return GetDateTime(key, engine::DateTime::UtcNow());
}

engine::DateTime PlayerPrefsManager::GetDateTime(std::string_view key, engine::DateTime dtDefault) {
  const std::string storedKey = Key_(std::string(key) + "_dt");
  // Checked first so that an absent date gives the default silently, without the warning below.
  if (!store().hasKey(storedKey)) return dtDefault;
  const std::string text = store().getString(storedKey);
  const auto ticks = engine::parseInt64(text);
  // The range is checked before a DateTime is built from the number.
  if (!ticks || *ticks < 0 || *ticks > engine::DateTime::kMaxTicks) {
    engine::Log::warning("PlayerPrefsManager: " + storedKey + " is not a tick count: " + text);
    return dtDefault;
  }
  return engine::DateTime(*ticks);
}

// A date is found here, or deleted below, only if the caller adds "_dt" to the key.
bool PlayerPrefsManager::HasKey(std::string_view key) { return store().hasKey(Key_(key)); }

void PlayerPrefsManager::DeleteKey(std::string_view key) { store().deleteKey(Key_(key)); }

void PlayerPrefsManager::Save() { store().save(); }

void PlayerPrefsManager::DeleteAll() {}

}  // namespace Velquiz
