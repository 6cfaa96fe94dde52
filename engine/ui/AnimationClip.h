#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

// What a track animates on its target object.
// position(.x/.y/.z): a RectTransform's anchoredPosition, else a Transform's localPosition.
// scale(.x/.y/.z): localScale (one value scales x and y alike). rotation: Euler angles in
// degrees (one value turns about z), rotation.x/.y/.z one angle. size(.x/.y): sizeDelta.
// alpha: the CanvasGroup's alpha if the object has one, else its graphics' colour alpha.
// color: the graphics' colour (r, g, b, a). active: the object's active flag (>= 0.5 on).
enum class AnimatedProperty {
  Position,
  PositionX,
  PositionY,
  PositionZ,
  Scale,
  ScaleX,
  ScaleY,
  ScaleZ,
  Rotation,
  RotationX,
  RotationY,
  RotationZ,
  Size,
  SizeX,
  SizeY,
  Alpha,
  Color,
  Active
};
const char* ToString(AnimatedProperty property);

// How values move between two keys.
enum class Ease { Linear, Step, Smooth, EaseIn, EaseOut };
const char* ToString(Ease ease);

struct AnimationKey {
  float time = 0;
  std::vector<float> value;
};

struct AnimationTrack {
  std::string path;  // a child of the animator's object ("" is the object itself)
  AnimatedProperty property = AnimatedProperty::Position;
  Ease ease = Ease::Linear;
  // Keys add to the value the property had when the animation was started.
  bool additive = false;
  std::vector<AnimationKey> keys;  // by time

  std::vector<float> sample(float time) const;
};

// A named animation. Its length is the last key's time unless given.
struct AnimationClip {
  std::string name;
  float length = -1;
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  float duration() const;
};

// The stored form:
// {"name": "Pulse", "length": 1, "loop": true, "tracks": [
//   {"property": "scale", "path": "", "ease": "smooth", "additive": false,
//    "keys": [[0, 1], [0.5, 1.2], [1, 1]]}]}
// A key is [time, value] or {"time": t, "value": v}; a value is a number or a list.
void to_json(nlohmann::json& j, const AnimationClip& clip);
void from_json(const nlohmann::json& j, AnimationClip& clip);
void to_json(nlohmann::json& j, const AnimationTrack& track);
void from_json(const nlohmann::json& j, AnimationTrack& track);

// Reading and writing a property on an object (no-op when the object lacks what it needs).
std::vector<float> ReadProperty(GameObject& target, AnimatedProperty property);
void WriteProperty(GameObject& target, AnimatedProperty property, const std::vector<float>& value);

}  // namespace engine
