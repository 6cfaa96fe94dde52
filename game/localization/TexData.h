#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/device/SystemLanguage.h"

namespace NimbLocalization {

// One picture of a localized picture set. An empty sprite name means no picture.
struct TextureLocalized {
  engine::SystemLanguage language = engine::SystemLanguage::Unknown;
  std::string sprite;
};

// The pictures of one picture key, one per language: a data asset at "NimbLocalization/<key>"
// written {"sprs": [{"language": 10, "sprite": "flag_en"}, ...]} (language codes as numbers).
struct TexData {
  static constexpr std::string_view PATH_DIRECTORY = "NimbLocalization/";

  std::vector<TextureLocalized> sprs;
  // The asset's name: the last part of its path.
  std::string name;

  // The record of `lang`, else the first record, which stands for every other language. A set
  // without records is logged and given one empty record.
  const TextureLocalized& GetTex(engine::SystemLanguage lang);

  // The set at `assetPath`; nothing when the asset is missing or is not a picture set (logged).
  static std::optional<TexData> Load(std::string_view assetPath);
};

void from_json(const nlohmann::json& json, TextureLocalized& record);
void from_json(const nlohmann::json& json, TexData& data);

}  // namespace NimbLocalization
