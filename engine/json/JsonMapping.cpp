#include "engine/json/JsonMapping.h"

#include "engine/json/NumberText.h"

namespace engine {

std::string toCompactJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json floatJson(float value) {
  if (!std::isfinite(value)) return nlohmann::json(static_cast<double>(value));
  // The shortest float digits read as a double and narrowed again give the same float in
  // practice; check it, and keep the exact widened value in the rare case they do not.
  if (const auto widened = parseDouble(formatNumber(value)); widened && static_cast<float>(*widened) == value) {
    return nlohmann::json(*widened);
  }
  return nlohmann::json(static_cast<double>(value));
}

}  // namespace engine
