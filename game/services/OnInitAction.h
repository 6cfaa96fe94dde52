#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/services/SceneAction.h"

namespace Velquiz {

// A scene action fired after the remote values arrived, when `key` reads exactly
// `valueCheck`: {"key": "...", "valueCheck": "...", "action": [calls]}.
struct OnInitAction {
  std::string key;
  std::string valueCheck;
  SceneAction action;
};

void to_json(nlohmann::json& out, const OnInitAction& entry);
void from_json(const nlohmann::json& in, OnInitAction& entry);

}  // namespace Velquiz
