/*
 * Converts hint types to and from JSON: written as a number, read from a number or a name. Input
 * matching none of the four hints throws, so a bad scene value cannot become an invalid enum.
 */
#include "game/core/HintType.h"

#include <stdexcept>
#include <string>

namespace Velquiz {

std::string_view ToString(HintType type) {
  switch (type) {
    case HintType::Half: return "Half";
    case HintType::Savante: return "Savante";
    case HintType::Audience: return "Audience";
    case HintType::Another: return "Another";
  }
  return "";
}

void from_json(const nlohmann::json& j, HintType& type) {
  if (j.is_string()) {
    const auto name = j.get<std::string>();
    // The match is exact: "Audience" reads as 3, while "audience" throws.
    for (auto candidate : {HintType::Half, HintType::Savante, HintType::Audience, HintType::Another})
      if (name == ToString(candidate)) {
        type = candidate;
        return;
      }
    throw std::invalid_argument("unknown hint type " + name);
  }
  const int value = j.get<int>();
  // This range test relies on the enum values staying contiguous from Half to Another.
  if (value < static_cast<int>(HintType::Half) || value > static_cast<int>(HintType::Another))
    throw std::invalid_argument("unknown hint type " + std::to_string(value));
  type = static_cast<HintType>(value);
}

void to_json(nlohmann::json& j, HintType type) { j = static_cast<int>(type); }

}  // namespace Velquiz
