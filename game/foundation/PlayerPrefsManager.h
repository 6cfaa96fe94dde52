#pragma once

#include <string>
#include <string_view>

#include "engine/time/DateTime.h"

namespace Velquiz {

// Typed access to the engine's preference store under prefixed keys ("__" + key), adding
// the kinds the store lacks: doubles as culture-independent text, booleans as 1/0 and
// dates as tick-count text under key + "_dt". Sets reach the store at once; Save() makes
// them durable. Main thread only.
class PlayerPrefsManager {
 public:
  static const std::string& prefix();

  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue);
  static void SetDouble(std::string_view key, double value);
  static double GetDouble(std::string_view key, double defaultValue);
  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetDateTime(std::string_view key, engine::DateTime dt);
  // The current UTC time when nothing is stored.
  static engine::DateTime GetDateTime(std::string_view key);
  // A stored text that is not a valid tick count also gives dtDefault, with a warning.
  static engine::DateTime GetDateTime(std::string_view key, engine::DateTime dtDefault);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void Save();
  // Deliberately does nothing: other parts of the app keep their own keys in the store.
  static void DeleteAll();

 private:
  static std::string Key_(std::string_view keyExternal);

  static const std::string _prefix;
  static const bool _isPrefixSet;
};

}  // namespace Velquiz
