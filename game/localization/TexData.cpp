/*
 * Loads picture sets from JSON assets and picks the picture for a language. Load() reads the text,
 * parses it through the two from_json functions and names the set; GetTex() then searches the
 * records in file order.
 */
#include "game/localization/TexData.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/JsonMapping.h"
#include "engine/resources/Resources.h"

namespace NimbLocalization {

void from_json(const nlohmann::json& json, TextureLocalized& record) {
  if (!json.is_object()) throw engine::JsonMappingError("expected an object, got " + std::string(json.type_name()));
  // Clears what the record held, so a field missing from the JSON gets its default: no "language"
  // gives Unknown.
  record = {};
  if (const auto it = json.find("language"); it != json.end())
    record.language = static_cast<engine::SystemLanguage>(engine::fromJsonValue<int>(*it));
  if (const auto it = json.find("sprite"); it != json.end() && !it->is_null())
    record.sprite = engine::fromJsonValue<std::string>(*it);
}

void from_json(const nlohmann::json& json, TexData& data) {
  if (!json.is_object()) throw engine::JsonMappingError("expected an object, got " + std::string(json.type_name()));
  data.sprs.clear();
  const auto sprs = json.find("sprs");
  // A missing or null list is a valid empty set; GetTex() deals with it later.
  if (sprs == json.end() || sprs->is_null()) return;
  if (!sprs->is_array())
    throw engine::JsonMappingError("sprs: expected an array, got " + std::string(sprs->type_name()));
  for (const auto& item : *sprs) data.sprs.push_back(item.get<TextureLocalized>());
}

const TextureLocalized& TexData::GetTex(engine::SystemLanguage lang) {
  // With two records for one language, the first wins.
  for (const auto& record : sprs)
    if (record.language == lang) return record;
  if (sprs.empty()) {
    engine::Log::error("Invalid TexData " + name);
    // The empty record is stored in the set, so the returned reference stays valid after the call
    // and the error is logged once per set.
    sprs = {TextureLocalized{}};
  }
  return sprs.front();
}

std::optional<TexData> TexData::Load(std::string_view assetPath) {
  const auto text = engine::Resources::loadText(assetPath);
  if (!text) return std::nullopt;
  TexData data;
  try {
    data = nlohmann::json::parse(*text).get<TexData>();
  } catch (const std::exception& e) {
    engine::Log::warning("[Localization]: " + std::string(assetPath) + " is not a picture set (" + e.what() + ")");
    return std::nullopt;
  }
  const auto slash = assetPath.find_last_of('/');
  // Set after parsing, which replaces the whole of data. "NimbLocalization/flag" gives "flag"; a
  // path without a slash is kept whole.
  data.name = std::string(slash == std::string_view::npos ? assetPath : assetPath.substr(slash + 1));
  return data;
}

}  // namespace NimbLocalization
