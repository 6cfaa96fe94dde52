/*
 * Forwards to PlayerPrefsManager and keeps a map of booleans in front of it, shared by the whole
 * process. SetBool writes both the store and the map; GetBool goes to the store only for a key the
 * map lacks.
 */
#include "game/foundation/PlayerPrefsManagerCached.h"

#include "game/foundation/PlayerPrefsManager.h"

// The stored keys and forms are those of PlayerPrefsManager (the same "_" prefix, ints as
// ints, booleans as 1/0); only the boolean cache is this wrapper's own.
namespace Velquiz {

const std::string PlayerPrefsManagerCached::_prefix = "_";
const bool PlayerPrefsManagerCached::_isPrefixSet = true;
// Keyed by the caller's key, without prefix. std::less<> lets find take a string_view without
// building a string.
std::map<std::string, bool, std::less<>> PlayerPrefsManagerCached::_cacheBools;

const std::string& PlayerPrefsManagerCached::prefix() { return _prefix; }

void PlayerPrefsManagerCached::SetInt(std::string_view key, int value) { PlayerPrefsManager::SetInt(key, value); }

int PlayerPrefsManagerCached::GetInt(std::string_view key, int defaultValue) {
  return PlayerPrefsManager::GetInt(key, defaultValue);
}

void PlayerPrefsManagerCached::SetBool(std::string_view key, bool value) {
  PlayerPrefsManager::SetBool(key, value);
  _cacheBools.insert_or_assign(std::string(key), value);
}

bool PlayerPrefsManagerCached::GetBool(std::string_view key, bool defaultValue) {
  auto it = _cacheBools.find(key);
  // The default is remembered too: with nothing stored, GetBool("a", true) makes a later
  // GetBool("a", false) return true.
  if (it == _cacheBools.end())
    it = _cacheBools.emplace(std::string(key), PlayerPrefsManager::GetBool(key, defaultValue)).first;
  return it->second;
}

bool PlayerPrefsManagerCached::HasKey(std::string_view key) { return PlayerPrefsManager::HasKey(key); }

void PlayerPrefsManagerCached::DeleteKey(std::string_view key) { PlayerPrefsManager::DeleteKey(key); }

void PlayerPrefsManagerCached::Save() { PlayerPrefsManager::Save(); }

void PlayerPrefsManagerCached::DeleteAll() {}

}  // namespace Velquiz
