#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Velquiz {

// Like PlayerPrefsManager for ints and booleans, with booleans cached in memory: the first
// GetBool of a key (default included) holds for the rest of the run, and only SetBool
// changes the cached value; SetInt and DeleteKey on the same key leave it alone.
class PlayerPrefsManagerCached {
 public:
  static const std::string& prefix();

  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue);
  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool defaultValue);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void Save();
  // Deliberately does nothing, like PlayerPrefsManager::DeleteAll.
  static void DeleteAll();

 private:
  static const std::string _prefix;
  static const bool _isPrefixSet;
  static std::map<std::string, bool, std::less<>> _cacheBools;
};

}  // namespace Velquiz
