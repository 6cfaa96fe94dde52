#include "game/foundation/PlayerPrefsManagerCached.h"

#include "engine/prefs/PreferenceStore.h"

namespace Velquiz {
namespace {

engine::PreferenceStore& store() { return engine::PreferenceStore::instance(); }

}  // namespace

const std::string PlayerPrefsManagerCached::_prefix = "_";
const bool PlayerPrefsManagerCached::_isPrefixSet = true;
std::map<std::string, bool, std::less<>> PlayerPrefsManagerCached::_cacheBools;

const std::string& PlayerPrefsManagerCached::prefix() { return _prefix; }

std::string PlayerPrefsManagerCached::Key_(std::string_view keyExternal) {
  return prefix() + "_" + std::string(keyExternal);
}

void PlayerPrefsManagerCached::SetInt(std::string_view key, int value) { store().setInt(Key_(key), value); }

int PlayerPrefsManagerCached::GetInt(std::string_view key, int defaultValue) {
  return store().getInt(Key_(key), defaultValue);
}

void PlayerPrefsManagerCached::SetBool(std::string_view key, bool value) {
  store().setInt(Key_(key), value ? 1 : 0);
  _cacheBools.insert_or_assign(std::string(key), value);
}

bool PlayerPrefsManagerCached::GetBool(std::string_view key, bool defaultValue) {
  auto it = _cacheBools.find(key);
  if (it == _cacheBools.end())
    it = _cacheBools.emplace(std::string(key), store().getInt(Key_(key), defaultValue ? 1 : 0) == 1).first;
  return it->second;
}

bool PlayerPrefsManagerCached::HasKey(std::string_view key) { return store().hasKey(Key_(key)); }

void PlayerPrefsManagerCached::DeleteKey(std::string_view key) { store().deleteKey(Key_(key)); }

void PlayerPrefsManagerCached::Save() { store().save(); }

void PlayerPrefsManagerCached::DeleteAll() {}

}  // namespace Velquiz
