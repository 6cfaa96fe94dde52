#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Velquiz {

// The money ladder set in the scene: the default currency code and each rung's prize.
struct LevelParameter {
  // Two leading characters (an escape prefix such as "\u") and the character's code in hex.
  std::string currencySymbol;
  std::vector<std::int32_t> levelsCosts;
};

inline void to_json(nlohmann::json& j, const LevelParameter& p) {
  j = nlohmann::json{{"currencySymbol", p.currencySymbol}, {"levelsCosts", p.levelsCosts}};
}
inline void from_json(const nlohmann::json& j, LevelParameter& p) {
  p.currencySymbol = j.value("currencySymbol", std::string());
  p.levelsCosts = j.value("levelsCosts", std::vector<std::int32_t>{});
}

}  // namespace Velquiz
