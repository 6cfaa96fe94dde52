#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// Records map to JSON objects by exact field name through nlohmann's to_json/from_json
// (NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE and friends). These helpers fix the text form.

// Compact text without any white space. Invalid UTF-8 in strings is written as U+FFFD
// instead of throwing, so dumping never fails.
std::string toCompactJson(const nlohmann::json& value);

// A float as a JSON number whose text is the float's shortest form (0.1f -> 0.1).
// nlohmann widens floats to double, which would write 0.10000000149011612.
nlohmann::json floatJson(float value);

// A value as JSON, with a top-level float written in its shortest form. Float fields of
// records keep nlohmann's widened form unless their to_json uses floatJson; both read
// back equal.
template <class T>
nlohmann::json toJsonValue(const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    return floatJson(value);
  } else {
    return nlohmann::json(value);
  }
}

// Thrown by fromJsonValue when a JSON value does not fit the requested type.
class JsonMappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a value of T. Numbers must fit T: an integer for integral types, in range; a
// number within range for floating types. nlohmann's get<T>() would convert silently
// (and out-of-range float-to-int conversion is undefined behaviour).
template <class T>
T fromJsonValue(const nlohmann::json& j) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) throw JsonMappingError("expected a boolean, got " + std::string(j.type_name()));
    return j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
    } else if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if (std::in_range<T>(v)) return static_cast<T>(v);
    } else {
      throw JsonMappingError("expected an integer, got " + std::string(j.type_name()));
    }
    throw JsonMappingError("integer out of range: " + j.dump());
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) throw JsonMappingError("expected a number, got " + std::string(j.type_name()));
    const double v = j.get<double>();
    if constexpr (std::is_same_v<T, float>) {
      // Beyond this a double no longer rounds to the largest float.
      const double overflow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
      if (std::isfinite(v) && std::abs(v) >= overflow) throw JsonMappingError("number out of range: " + j.dump());
    }
    return static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) throw JsonMappingError("expected a string, got " + std::string(j.type_name()));
    return j.get<std::string>();
  } else {
    return j.get<T>();
  }
}

}  // namespace engine
