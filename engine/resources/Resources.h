#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text and data assets by path relative to the assets root, the way engine resource paths
// are written: "NimbLocalization/langs" finds "langs.csv" (tried as given, then with
// .json, .txt, .csv and .bytes). A missing asset is nullopt, never an exception. Paths
// that would leave the root (absolute, or with "..") are refused with a warning.
class Resources {
 public:
  static std::filesystem::path root();
  static void setRoot(std::filesystem::path root);
  // Back to the default: the installed assets beside the program, else the source tree's.
  static void resetRoot();

  static std::optional<std::string> loadText(std::string_view path);
  static bool exists(std::string_view path);
  // The file a resource path resolves to, if any.
  static std::optional<std::filesystem::path> resolve(std::string_view path);
};

}  // namespace engine
