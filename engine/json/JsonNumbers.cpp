#include "engine/json/JsonNumbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

template <class T>
JsonValueProblem readInteger(const nlohmann::json& value, T& out) {
  using Limits = std::numeric_limits<T>;
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (!std::in_range<T>(number)) return JsonValueProblem::OutOfRange;
    out = static_cast<T>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (!std::in_range<T>(number)) return JsonValueProblem::OutOfRange;
    out = static_cast<T>(number);
  } else if (value.is_number_float()) {
    // The bounds as doubles, exactly: the minimum is 0 or a power of two, and max + 1 is one.
    const double lowest = static_cast<double>(Limits::min());
    const double beyond = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
    const double whole = std::trunc(value.get<double>());
    if (!(whole >= lowest && whole < beyond)) return JsonValueProblem::OutOfRange;
    out = static_cast<T>(whole);
  } else {
    return JsonValueProblem::WrongType;
  }
  return JsonValueProblem::None;
}

template <class T>
JsonValueProblem readFloating(const nlohmann::json& value, T& out) {
  if (!value.is_number()) return JsonValueProblem::WrongType;
  const double number = value.get<double>();
  if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<T>::max()))) return JsonValueProblem::OutOfRange;
  out = static_cast<T>(number);
  return JsonValueProblem::None;
}

}  // namespace

template <class T>
JsonValueProblem ReadJsonValue(const nlohmann::json& value, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return JsonValueProblem::WrongType;
    out = value.get<bool>();
    return JsonValueProblem::None;
  } else if constexpr (std::is_floating_point_v<T>) {
    return readFloating(value, out);
  } else {
    return readInteger(value, out);
  }
}

std::string DescribeJsonProblem(JsonValueProblem problem, std::string_view key, std::string_view where,
                                const nlohmann::json& value) {
  const std::string field = "Field '" + std::string(key) + "' of " + std::string(where);
  switch (problem) {
    case JsonValueProblem::None: return {};
    case JsonValueProblem::WrongType: return field + " has the wrong type (" + value.type_name() + ")";
    case JsonValueProblem::OutOfRange: return field + " is out of range (" + value.dump() + ")";
  }
  return {};
}

template <class T>
bool ReadJsonField(const nlohmann::json& object, std::string_view key, T& out, std::string_view where) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  if (it == object.end()) return false;
  const auto problem = ReadJsonValue(*it, out);
  if (problem == JsonValueProblem::None) return true;
  Log::warning(DescribeJsonProblem(problem, key, where, *it) + ": ignored");
  return false;
}

#define ENGINE_JSON_NUMBER(T)                                            \
  template JsonValueProblem ReadJsonValue<T>(const nlohmann::json&, T&); \
  template bool ReadJsonField<T>(const nlohmann::json&, std::string_view, T&, std::string_view);
ENGINE_JSON_NUMBER(bool)
ENGINE_JSON_NUMBER(int)
ENGINE_JSON_NUMBER(std::int64_t)
ENGINE_JSON_NUMBER(unsigned)
ENGINE_JSON_NUMBER(std::uint64_t)
ENGINE_JSON_NUMBER(float)
ENGINE_JSON_NUMBER(double)
#undef ENGINE_JSON_NUMBER

}  // namespace engine
