#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::consent {

// The user's answers as the consent plugin keeps them between launches: "consent.json" in
// the data folder.
struct ConsentChoice {
  static constexpr const char* FILE_NAME = "consent.json";

  bool ads = false;
  bool analytics = false;

  static std::filesystem::path path();
  // nullopt when nothing was stored or the file does not read as a choice.
  static std::optional<ConsentChoice> Load();
  // False (with an error line) when it could not be written.
  bool Save() const;

  // The file's text, and its reading: nullopt unless both answers are there as booleans.
  std::string Text() const;
  static std::optional<ConsentChoice> Read(std::string_view text);
};

}  // namespace platform::consent
