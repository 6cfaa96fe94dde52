#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/device/SystemLanguage.h"

namespace NimbLocalization {

struct LanguageReplacementItem {
  engine::SystemLanguage from = engine::SystemLanguage::Unknown;
  engine::SystemLanguage to = engine::SystemLanguage::Unknown;
};

// Languages the app may not offer, each mapped to a close one that it may offer.
class LanguageReplacement {
 public:
  LanguageReplacement() = default;
  explicit LanguageReplacement(std::vector<LanguageReplacementItem> items) : replacements(std::move(items)) {}

  std::vector<LanguageReplacementItem> replacements;

  // from -> to, built from `replacements` on first use (the first item for a language wins).
  const std::map<engine::SystemLanguage, engine::SystemLanguage>& dictionary() const;

 private:
  mutable std::optional<std::map<engine::SystemLanguage, engine::SystemLanguage>> _dictionary;
};

}  // namespace NimbLocalization
