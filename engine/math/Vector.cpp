/*
 * Vectors are written as JSON arrays and read through jsonComponent, which hides whether the
 * source was an array or an object.
 */
#include "engine/math/Vector.h"

#include <nlohmann/json.hpp>

#include "engine/math/JsonComponent.h"

namespace engine {

float jsonComponent(const nlohmann::json& j, std::size_t index, const char* key) {
  // A short array gives 0 for what is missing, but an element that is present and not a number
  // makes get throw.
  if (j.is_array()) return index < j.size() ? j[index].get<float>() : 0.0f;
  if (j.is_object()) return j.value(key, 0.0f);
  throw nlohmann::json::type_error::create(302, "expected an array or an object of numbers", &j);
}

void to_json(nlohmann::json& j, const Vector2& v) { j = nlohmann::json::array({v.x, v.y}); }
// v is assigned only after both components were read, so it keeps its old value when one of them
// throws. A third array element is ignored.
void from_json(const nlohmann::json& j, Vector2& v) { v = {jsonComponent(j, 0, "x"), jsonComponent(j, 1, "y")}; }
void to_json(nlohmann::json& j, const Vector3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
void from_json(const nlohmann::json& j, Vector3& v) {
  v = {jsonComponent(j, 0, "x"), jsonComponent(j, 1, "y"), jsonComponent(j, 2, "z")};
}

}  // namespace engine
