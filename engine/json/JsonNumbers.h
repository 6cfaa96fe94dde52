#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Typed reads of numbers and flags from JSON that came from outside. The JSON library's own
// conversions are undefined for a number beyond the target type (a double into an int) and
// throw on a wrong type; these check both and leave the target untouched instead.
// Supported types: bool, int, std::int64_t, unsigned, std::uint64_t, float, double.
// An integer target takes a fraction within its range, truncated as the library would.
enum class JsonValueProblem { None, WrongType, OutOfRange };

template <class T>
JsonValueProblem ReadJsonValue(const nlohmann::json& value, T& out);

// "Field 'key' of where has the wrong type (string)" or "... is out of range (1e+300)".
std::string DescribeJsonProblem(JsonValueProblem problem, std::string_view key, std::string_view where,
                                const nlohmann::json& value);

// Reads object[key] into `out`. A missing key (or a non-object) leaves `out` as it is, quietly;
// a wrong type or range leaves it too, and warns naming the field ("...: ignored"). Returns whether it read.
template <class T>
bool ReadJsonField(const nlohmann::json& object, std::string_view key, T& out, std::string_view where);

// The same with a default: object[key] when it reads, else `fallback`.
template <class T>
T JsonFieldOr(const nlohmann::json& object, std::string_view key, T fallback, std::string_view where) {
  ReadJsonField(object, key, fallback, where);
  return fallback;
}

}  // namespace engine
