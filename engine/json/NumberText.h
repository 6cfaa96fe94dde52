#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Culture-independent number text: "." as decimal point, no group separators, and the
// shortest digits that read back to the same value (0.1f -> "0.1", 1e21 -> "1e+21").
std::string formatNumber(double value);
std::string formatNumber(float value);
std::string formatNumber(long double value);
std::string formatNumber(std::int64_t value);

// Parsers for the forms above. Surrounding white space and a leading "+" are accepted;
// anything else left over makes the text invalid. "inf" and "nan" parse as such.
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<long double> parseLongDouble(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);

}  // namespace engine
