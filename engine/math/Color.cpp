#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/math/JsonComponent.h"

namespace engine {
namespace {

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> Color::parse(std::string_view text) {
  static const std::pair<std::string_view, Color> names[] = {{"white", white()},
                                                             {"black", black()},
                                                             {"red", red()},
                                                             {"green", green()},
                                                             {"blue", blue()},
                                                             {"yellow", yellow()},
                                                             {"gray", gray()},
                                                             {"grey", gray()},
                                                             {"clear", clear()},
                                                             {"orange", {1.0f, 0.5f, 0.0f, 1.0f}},
                                                             {"purple", {0.63f, 0.13f, 0.94f, 1.0f}}};
  for (const auto& [name, color] : names)
    if (text == name) return color;
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::string digits;
  if (text.size() == 3 || text.size() == 4) {
    for (char ch : text) digits += std::string(2, ch);
  } else if (text.size() == 6 || text.size() == 8) {
    digits = std::string(text);
  } else {
    return std::nullopt;
  }
  if (digits.size() == 6) digits += "ff";
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    const int hi = hexDigit(digits[i * 2]);
    const int lo = hexDigit(digits[i * 2 + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::toHex() const {
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char out[10];
  std::snprintf(out, sizeof out, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
  return out;
}

void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }

void from_json(const nlohmann::json& j, Color& c) {
  if (j.is_string()) {
    auto parsed = Color::parse(j.get<std::string>());
    if (!parsed) throw nlohmann::json::type_error::create(302, "not a colour: " + j.get<std::string>(), &j);
    c = *parsed;
    return;
  }
  if (j.is_array()) {
    c = {jsonComponent(j, 0, "r"), jsonComponent(j, 1, "g"), jsonComponent(j, 2, "b"),
         j.size() > 3 ? j[3].get<float>() : 1.0f};
    return;
  }
  c = {jsonComponent(j, 0, "r"), jsonComponent(j, 1, "g"), jsonComponent(j, 2, "b"),
       j.is_object() ? j.value("a", 1.0f) : 1.0f};
}

}  // namespace engine
