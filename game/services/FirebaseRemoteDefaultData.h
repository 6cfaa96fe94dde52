#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Velquiz {

// A remote configuration default set in the scene: {"key": "...", "value": "..."}.
struct FirebaseRemoteDefaultData {
  std::string key;
  std::string value;
};

void to_json(nlohmann::json& out, const FirebaseRemoteDefaultData& data);
void from_json(const nlohmann::json& in, FirebaseRemoteDefaultData& data);

}  // namespace Velquiz
