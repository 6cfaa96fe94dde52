/*
 * Converts a remote configuration default to and from JSON; a missing member reads as an empty
 * string, while one that is not text throws.
 */
#include "game/services/FirebaseRemoteDefaultData.h"

#include <nlohmann/json.hpp>

namespace Velquiz {

void to_json(nlohmann::json& out, const FirebaseRemoteDefaultData& data) {
  out = {{"key", data.key}, {"value", data.value}};
}

void from_json(const nlohmann::json& in, FirebaseRemoteDefaultData& data) {
  data.key = in.value("key", std::string());
  data.value = in.value("value", std::string());
}

}  // namespace Velquiz
