#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

  // Inline: the rasterizer calls it per pixel of a gradient.
  static Color lerp(const Color& from, const Color& to, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
  // "#RGB", "#RRGGBB", "#RRGGBBAA" (the '#' optional) or a few names ("white", "black", "red",
  // "green", "blue", "yellow", "gray", "clear").
  static std::optional<Color> parse(std::string_view text);
  // "#RRGGBBAA".
  std::string toHex() const;
};

// Stored as [r, g, b, a]; read from that, [r, g, b], {"r","g","b","a"} or a text for parse().
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

}  // namespace engine
