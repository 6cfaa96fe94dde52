#include "game/foundation/Extensions.h"

#include <cmath>
#include <cstdio>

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

// Fixed decimals, then trailing zeros and a trailing separator dropped.
std::string formatTrimmed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string Extensions::ToStringShorten(double value) { return _Shorten(value); }

std::string Extensions::_Shorten(double value) {
  if (value < 1000) {
    // Whole number, nothing at all for zero.
    const double rounded = std::round(value);
    if (rounded == 0) return "";
    return formatTrimmed(rounded, 0);
  }
  int divisions = 0;
  while (value >= 1000) {
    value /= 1000;
    ++divisions;
  }
  const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
  std::string text = formatTrimmed(value, decimals);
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
  engine::Log::error(std::string("Settings type is invalid! (Need ") + typeName + ")");
}

}  // namespace Velquiz
