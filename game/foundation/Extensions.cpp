#include "game/foundation/Extensions.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Coroutines.h"

namespace Velquiz {
namespace {

const char* suffixFor(int divisions) {
  static const char* const kSuffixes[] = {"",   "K",  "M",  "G",  "T",  "P",  "E",  "Z",   "Y",  "KY",
                                          "MY", "GY", "TY", "PY", "EY", "ZY", "YY", "KYY", "MYY"};
  if (divisions >= 0 && divisions <= 18) return kSuffixes[divisions];
  if (divisions == 100) return "Googol";
  return nullptr;
}

// `magnitude` (not negative) with at most `decimals` decimals, rounded half up on its decimal
// digits (the shortest text that reads back as the number), as a decimal number is rounded:
// 2.675 gives 2.68 although the double just below 2.675 is what is stored. Trailing zeros
// and a trailing separator are dropped.
std::string roundHalfUp(double magnitude, int decimals) {
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  const auto kept = static_cast<std::size_t>(decimals);
  std::string digits(whole);
  digits += fraction.substr(0, kept);
  digits.append(kept - std::min(kept, fraction.size()), '0');
  if (fraction.size() > kept && fraction[kept] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  std::string out = digits.substr(0, digits.size() - kept);
  std::string decimalsText = digits.substr(digits.size() - kept);
  while (!decimalsText.empty() && decimalsText.back() == '0') decimalsText.pop_back();
  if (!decimalsText.empty()) out += "." + decimalsText;
  return out;
}

// A compiler's name of a type turned into the class's own simple name: no namespace, no
// template arguments ("Velquiz::AdSettings" -> "AdSettings").
std::string simpleTypeName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  if (const auto angle = name.find('<'); angle != std::string::npos) name.resize(angle);
  if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

}  // namespace

std::string Extensions::ToStringShorten(double value) { return _Shorten(value); }

std::string Extensions::_Shorten(double value) {
  // Dividing an infinity never brings it below 1000.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value < 1000) {
    // Whole number, nothing at all for zero.
    const std::string magnitude = roundHalfUp(std::fabs(value), 0);
    if (magnitude == "0") return "";
    return value < 0 ? "-" + magnitude : magnitude;
  }
  int divisions = 0;
  while (value >= 1000) {
    value /= 1000;
    ++divisions;
  }
  const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
  std::string text = roundHalfUp(value, decimals);
  if (const char* suffix = suffixFor(divisions)) return text + suffix;
  return text + "x10^" + std::to_string(divisions);
}

std::string Extensions::ToStringFormatted(std::chrono::seconds ts) {
  const long long total = ts.count();
  const long long hours = (total / 3600) % 24;
  const long long minutes = (total / 60) % 60;
  const long long seconds = total % 60;
  std::string text;
  if (hours > 0) text = std::to_string(hours) + ":";
  if (minutes <= 0 && hours <= 0) return text + std::to_string(seconds);
  return text + std::to_string(minutes) + ":" + std::to_string(seconds);
}

void Extensions::SetActive(engine::GameObject& go, bool state, float delay) {
  Coroutines::ActionDelayed(
      [target = go.ref(), state] {
        if (target) target->SetActive(state);
      },
      delay);
}

engine::Vector2 Extensions::Rotate(const engine::Vector2& v, float degrees) {
  const double radians = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c)};
}

void Extensions::logInvalidSettings(const char* typeName) {
  engine::Log::error("Settings type is invalid! (Need " + simpleTypeName(typeName) + ")");
}

}  // namespace Velquiz
