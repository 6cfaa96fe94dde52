/*
 * Turns vectors and colours into JSON and back, converts colours to and from hex text, and does
 * the arithmetic of 2D transforms. The JSON readers fetch numbers through one helper that takes
 * arrays and objects alike, while a colour given as a string goes through the text parser. The
 * writers produce plain number arrays, a form the readers accept.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/render/Affine2.h"
#include "engine/render/Color.h"
#include "engine/render/Vector.h"

namespace engine {
namespace {

// A short array or a missing key gives 0, but a value that is present and not a number still
// throws from the JSON library.
float component(const nlohmann::json& j, std::size_t index, const char* key) {
  if (j.is_array()) return index < j.size() ? j[index].get<float>() : 0.0f;
  if (j.is_object()) return j.value(key, 0.0f);
  throw nlohmann::json::type_error::create(302, "expected an array or an object of numbers", &j);
}

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

void to_json(nlohmann::json& j, const Vector2& v) { j = nlohmann::json::array({v.x, v.y}); }
// Both notations work: [3] reads as (3, 0) and {"y": 2} as (0, 2).
void from_json(const nlohmann::json& j, Vector2& v) { v = {component(j, 0, "x"), component(j, 1, "y")}; }
void to_json(nlohmann::json& j, const Vector3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
void from_json(const nlohmann::json& j, Vector3& v) {
  v = {component(j, 0, "x"), component(j, 1, "y"), component(j, 2, "z")};
}

Color Color::lerp(const Color& from, const Color& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Names are tried first and must match exactly in lower case. Anything else is read as 3, 4, 6 or
// 8 hex digits with an optional '#'.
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
    // Short forms double each digit, so "f80" becomes "ff8800".
    for (char ch : text) digits += std::string(2, ch);
  } else if (text.size() == 6 || text.size() == 8) {
    digits = std::string(text);
  } else {
    return std::nullopt;
  }
  // Without alpha digits the colour is opaque. From here on there are exactly 8 digits, which
  // keeps the index i * 2 + 1 below in range.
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
  // Clamping keeps each channel within two hex digits; 0.5 gives 127.5, rounded to 128 and printed
  // as 80.
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Room for '#', eight digits and the terminating zero.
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
    c = {component(j, 0, "r"), component(j, 1, "g"), component(j, 2, "b"), j.size() > 3 ? j[3].get<float>() : 1.0f};
    return;
  }
  // Alpha defaults to 1 here and for arrays, not to the 0 that component() would give. A number,
  // boolean or null gets this far too and throws in the first component() call.
  c = {component(j, 0, "r"), component(j, 1, "g"), component(j, 2, "b"), j.is_object() ? j.value("a", 1.0f) : 1.0f};
}

Affine2 Affine2::rotation(float degrees) {
  const float radians = degrees * 3.14159265358979f / 180.0f;
  const float cs = std::cos(radians);
  const float sn = std::sin(radians);
  return {cs, sn, -sn, cs, 0, 0};
}

// The 2x2 part is inverted first because the new offset is the old one sent through it, negated.
// Scale 2 with tx = 10 gives a = 0.5 and tx = -5, so 1 maps to 12 and back to 1. A nearly flat
// matrix has no inverse and gives nullopt.
std::optional<Affine2> Affine2::inverse() const {
  const float det = determinant();
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  const float inv = 1.0f / det;
  Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

// The determinant is the change in area, so its root is an average length scale: scaling by 2 and
// 8 gives 4. The absolute value lets mirrored transforms work.
float Affine2::scaleFactor() const { return std::sqrt(std::fabs(determinant())); }

bool Affine2::axisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }

// After a rotation any corner may be the outermost, so all four are mapped. A 2x2 square at the
// origin turned by 45 degrees gives x = -1.41, y = 0 and both sides 2.83.
Rect Affine2::bounds(const Rect& r) const {
  const Vector2 corners[4] = {apply({r.x, r.y}), apply({r.x + r.width, r.y}), apply({r.x, r.y + r.height}),
                              apply({r.x + r.width, r.y + r.height})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const auto& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
