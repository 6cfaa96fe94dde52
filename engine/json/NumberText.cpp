#include "engine/json/NumberText.h"

#include <array>
#include <charconv>
#include <system_error>

#include "engine/text/Trim.h"

namespace engine {
namespace {

template <class T>
std::string format(T value) {
  // Shortest forms stay well within this size; the longest double text, such as
  // -1.7976931348623157e+308, takes 24 characters. If the buffer were too small, the result would
  // be an empty string.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (result.ec != std::errc{}) return {};
  return std::string(buffer.data(), result.ptr);
}

template <class T>
std::optional<T> parse(std::string_view text) {
  text = trim(text);
  // from_chars takes "-" but not "+"; "+-1" must stay invalid.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be checked too: "1.5"
  // read as an integer stops at the point and is refused. Values outside T's range set ec.
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string formatNumber(double value) { return format(value); }
std::string formatNumber(float value) { return format(value); }
std::string formatNumber(long double value) { return format(value); }
std::string formatNumber(std::int64_t value) { return format(value); }

std::optional<double> parseDouble(std::string_view text) { return parse<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parse<float>(text); }
std::optional<long double> parseLongDouble(std::string_view text) { return parse<long double>(text); }
std::optional<std::int64_t> parseInt64(std::string_view text) { return parse<std::int64_t>(text); }

}  // namespace engine
