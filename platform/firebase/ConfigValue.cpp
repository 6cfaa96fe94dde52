/*
 * Converts the stored text anew at each call. Both number readers end in parseWhole, which accepts
 * a text only when it is consumed to its last character; DoubleValue first filters out letters
 * that from_chars would take.
 */
#include "platform/firebase/ConfigValue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include "engine/text/AsciiCase.h"
#include "engine/text/Trim.h"

namespace platform::firebase {
namespace {

// from_chars takes no "+" sign.
std::string_view dropPlus(std::string_view text) {
  // "+5" becomes "5", but "+-5" keeps its plus and so fails to parse instead of reading as -5.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

template <typename T>
T parseWhole(std::string_view text) {
  text = dropPlus(engine::trim(text));
  T value{};
  const auto end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "12abc" stops at the "a", so ptr falls short of end and the result is 0; an out-of-range
  // number also gives 0, not the nearest limit.
  return ec == std::errc() && ptr == end ? value : T{};
}

}  // namespace

const char* ToString(ValueSource source) {
  switch (source) {
    case ValueSource::StaticValue: return "StaticValue";
    case ValueSource::DefaultValue: return "DefaultValue";
    case ValueSource::RemoteValue: return "RemoteValue";
  }
  return "StaticValue";
}

std::int64_t ConfigValue::LongValue() const { return parseWhole<std::int64_t>(text_); }

double ConfigValue::DoubleValue() const {
  const auto text = engine::trim(text_);
  // Only plain decimal forms; from_chars would also take "inf" and "nan".
  if (text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
        // The cast matters: isalpha is undefined for a negative char, which UTF-8 bytes can be.
        return std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E';
      }))
    return 0.0;
  return parseWhole<double>(text);
}

bool ConfigValue::BooleanValue() const {
  const std::string lower = engine::toLowerAscii(engine::trim(text_));
  constexpr std::array<std::string_view, 6> truths{"1", "true", "t", "yes", "y", "on"};
  return std::find(truths.begin(), truths.end(), lower) != truths.end();
}

}  // namespace platform::firebase
