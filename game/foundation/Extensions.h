#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/math/Vector.h"
#include "engine/render/Color.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Velquiz {

// Small helpers shared by the whole game.
class Extensions {
 public:
  // Raises the event only when somebody listens.
  static void SafeInvoke(const engine::Event<>& e) {
    if (e.hasSubscribers()) e.invoke();
  }
  template <typename T>
  static void SafeInvoke(const engine::Event<T>& e, T val) {
    if (e.hasSubscribers()) e.invoke(std::move(val));
  }

  // Forward Fisher-Yates shuffle on the engine's random generator: every order equally likely.
  template <typename T>
  static void Shuffle(std::vector<T>& ts) {
    const int n = static_cast<int>(ts.size());
    for (int i = 0; i + 1 < n; ++i) {
      const int j = engine::Random::range(i, n);
      std::swap(ts[static_cast<std::size_t>(i)], ts[static_cast<std::size_t>(j)]);
    }
  }

  // Short number text with a magnitude suffix: 1500 -> "1.5K", 2500000 -> "2.5M".
  static std::string ToStringShorten(double value);
  static std::string ToStringShorten(int value) { return ToStringShorten(static_cast<double>(value)); }
  static std::string ToStringShorten(std::int64_t value) { return ToStringShorten(static_cast<double>(value)); }

  // Clock-style text of a span: "45", "2:7", "1:0:5" (days are ignored).
  static std::string ToStringFormatted(std::chrono::seconds ts);

  // Activates or deactivates `go` after `delay` seconds of game time (if it still exists then).
  static void SetActive(engine::GameObject& go, bool state, float delay);

  // White minus the colour in red, green and blue; alpha 1.
  static engine::Color Inverted(const engine::Color& c) { return {1.0f - c.r, 1.0f - c.g, 1.0f - c.b, 1.0f}; }
  // Black on light colours, white on dark ones.
  static engine::Color InvertedBW(const engine::Color& c) {
    return (c.r + 1.75f * c.g + 0.75f * c.b) * 0.333f > 0.5f ? engine::Color::black() : engine::Color::white();
  }
  // `v` turned counter-clockwise by `degrees`.
  static engine::Vector2 Rotate(const engine::Vector2& v, float degrees);

  // Transforms and bodies. Rotations are the transform's Euler angles (degrees, applied z,
  // then x, then y), the 2D ones about the z axis; positions are world positions.
  // Replaces the z coordinate of the local or the world position.
  static void SetPosZ(engine::Transform& transform, float z, bool isLocal);
  // Moves the body by `move` as a kinematic move would (no velocity change).
  static void Translate(engine::Rigidbody& rb, const engine::Vector2& move);
  // Turns towards `lookAt` by at most `rotSpeed` degrees: the rotation whose forward axis
  // stays z and whose up axis points at the target.
  static void LookAt2D(engine::Transform& transform, const engine::Transform& lookAt, float rotSpeed);
  // The rotation about z of the look rotation towards `lookAt` with forward as up.
  static void LookRotation2D(engine::Transform& transform, const engine::Vector3& lookAt);
  // Turns the body to atan2(dy, dx) of the direction to the target, in degrees.
  static void LookAt2D(engine::Rigidbody& rb, const engine::Transform& lookAt);
  // The z angle (degrees, 0 to 360) of the look rotation towards the target, reduced to a
  // rotation about z.
  static float LookAt2D_Angle(engine::Rigidbody& rb, const engine::Transform& lookAt);
  // Degrees between the transform's rotation and the rotation looking at the target in the
  // horizontal plane; 0 when they are equal.
  static float AngleToLookAt(const engine::Transform& t, const engine::Transform& lookAt);

  // Replaces `objectTo` by `thisObj` when both are of exactly the same run-time type.
  template <typename Base, typename T>
  static void CopyConvertedTo(const std::shared_ptr<Base>& thisObj, std::shared_ptr<T>& objectTo) {
    if (thisObj && objectTo && typeid(*thisObj) == typeid(*objectTo)) {
      objectTo = std::dynamic_pointer_cast<T>(thisObj);
      return;
    }
    logInvalidSettings(objectTo ? typeid(*objectTo).name() : typeid(T).name());
  }

 private:
  static std::string _Shorten(double value);
  static void logInvalidSettings(const char* typeName);
};

}  // namespace Velquiz
