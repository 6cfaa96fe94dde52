/*
 * Small float vectors passed by value, with arithmetic that can run at compile time apart from the
 * lengths, which need std::sqrt. The JSON functions are only declared here and found by nlohmann
 * through the namespace of their argument, so including this header costs just the forward
 * declarations of the library.
 */
#pragma once

#include <cmath>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Positions, sizes and directions in the plane (UI units or world units; y points up).
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  // The compound operators go through the plain ones, so both forms round alike.
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  // Exact comparison by value: 0 and -0 are equal, and a vector holding NaN is not equal to
  // itself.
  constexpr bool operator==(const Vector2&) const = default;
  // Component-wise product.
  constexpr Vector2 scaled(Vector2 o) const { return {x * o.x, y * o.y}; }
  // For (3, 4) this is 5. The squares are floats, so components beyond about 1.8e19 overflow to
  // infinity.
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

// TrsCache compares two of these with memcmp, so the struct must stay free of padding; a new
// member of another size could break that.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue = 0.0f) : x(xValue), y(yValue), z(zValue) {}
  // Left implicit so that a Vector2 can be passed where a Vector3 is expected; z keeps its default
  // of 0. The way back drops z and must be asked for with xy().
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector2 xy() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

// Stored as [x, y] / [x, y, z]; also read from {"x":..,"y":..} objects and from arrays of
// either length (missing components are 0).
void to_json(nlohmann::json& j, const Vector2& v);
void from_json(const nlohmann::json& j, Vector2& v);
void to_json(nlohmann::json& j, const Vector3& v);
// Reading a two-element array into a Vector3 leaves z at 0.
void from_json(const nlohmann::json& j, Vector3& v);

}  // namespace engine
