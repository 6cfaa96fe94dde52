#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The build settings (assets/settings.json): app identity, hosts, account ids, salts.
// Loaded on first use; by default from "settings.json" in the resources root.
// Keys are top-level names, or JSON pointers ("/ads/fillRate") for nested values.
// A missing or invalid file is logged once and reads as empty, so every getter gives
// its default. A value of the wrong type also gives the default, with a warning naming the key
// (once per key until the file is read again).
class Settings {
 public:
  static void setPath(std::filesystem::path path);
  static std::filesystem::path path();
  // Reads the file again; false when it is missing or not a JSON object.
  static bool reload();

  static std::string getString(std::string_view key, std::string_view defaultValue = {});
  static int getInt(std::string_view key, int defaultValue = 0);
  static double getDouble(std::string_view key, double defaultValue = 0.0);
  static bool getBool(std::string_view key, bool defaultValue = false);
  static bool has(std::string_view key);

  // The value under a key (null when absent), and the whole document.
  static nlohmann::json get(std::string_view key);
  static nlohmann::json raw();

  // Replaces one value in memory (tests and command-line overrides); kept until reload().
  static void set(std::string_view key, nlohmann::json value);
  // Back to the default path, reloaded on next use.
  static void reset();
};

}  // namespace engine
