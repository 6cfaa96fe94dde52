/*
 * Converts an OnInitAction to and from its JSON object, reading an absent key as an empty text and
 * an absent action as one without calls.
 */
#include "game/services/OnInitAction.h"

#include <nlohmann/json.hpp>

namespace Velquiz {

void to_json(nlohmann::json& out, const OnInitAction& entry) {
  out = {{"key", entry.key}, {"valueCheck", entry.valueCheck}, {"action", entry.action}};
}

void from_json(const nlohmann::json& in, OnInitAction& entry) {
  entry.key = in.value("key", std::string());
  entry.valueCheck = in.value("valueCheck", std::string());
  entry.action = in.contains("action") ? in.at("action").get<SceneAction>() : SceneAction{};
}

}  // namespace Velquiz
