#pragma once

#include <cstddef>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One number of a stored vector or colour: by index from an array, by key from an object.
float jsonComponent(const nlohmann::json& j, std::size_t index, const char* key);

}  // namespace engine
