/*
 * Turns keyed tracks into values and carries those values to and from scene objects. A clip is
 * parsed from JSON into tracks whose keys end up sorted by time; sample blends the two keys around
 * a moment into a list of floats, and WriteProperty puts that list on an object. ReadProperty
 * returns a list with its components in the same order, so a value read earlier can be added to a
 * sample. Sampling and the derived duration both rely on sorted keys, so tracks filled by code
 * instead of JSON must be in time order too.
 */
#include "engine/ui/AnimationClip.h"
#include "engine/text/AsciiCase.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/render/Transform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Names here must be all lower case: from_json lowers the incoming text and compares it with these
// as they stand, so an entry with a capital would never match.
constexpr std::array<std::pair<AnimatedProperty, const char*>, 18> kProperties = {{
    {AnimatedProperty::Position, "position"},
    {AnimatedProperty::PositionX, "position.x"},
    {AnimatedProperty::PositionY, "position.y"},
    {AnimatedProperty::PositionZ, "position.z"},
    {AnimatedProperty::Scale, "scale"},
    {AnimatedProperty::ScaleX, "scale.x"},
    {AnimatedProperty::ScaleY, "scale.y"},
    {AnimatedProperty::ScaleZ, "scale.z"},
    {AnimatedProperty::Rotation, "rotation"},
    {AnimatedProperty::RotationX, "rotation.x"},
    {AnimatedProperty::RotationY, "rotation.y"},
    {AnimatedProperty::RotationZ, "rotation.z"},
    {AnimatedProperty::Size, "size"},
    {AnimatedProperty::SizeX, "size.x"},
    {AnimatedProperty::SizeY, "size.y"},
    {AnimatedProperty::Alpha, "alpha"},
    {AnimatedProperty::Color, "color"},
    {AnimatedProperty::Active, "active"},
}};

// Mixed case works in this table because from_json lowers both sides before comparing.
constexpr std::array<std::pair<Ease, const char*>, 5> kEases = {{{Ease::Linear, "linear"},
                                                                 {Ease::Step, "step"},
                                                                 {Ease::Smooth, "smooth"},
                                                                 {Ease::EaseIn, "easeIn"},
                                                                 {Ease::EaseOut, "easeOut"}}};

// Maps the fraction of the way between two keys (0 to 1) to the fraction of the value change. At
// 0.5, Smooth gives 0.5, EaseIn 0.25 and EaseOut 0.75.
float eased(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    // Zero over the whole span holds the earlier key; the jump comes when sample reaches the later
    // key's time and takes that key as its start.
    case Ease::Step: return 0.0f;
    case Ease::Smooth: return t * t * (3 - 2 * t);
    case Ease::EaseIn: return t * t;
    case Ease::EaseOut: return 1 - (1 - t) * (1 - t);
  }
  return t;
}

// A lone number becomes a one-element list, so the rest of the code deals with lists only. A value
// that is neither a number nor an array throws.
std::vector<float> valueOf(const nlohmann::json& v) {
  if (v.is_number()) return {v.get<float>()};
  return v.get<std::vector<float>>();
}

float at(const std::vector<float>& v, std::size_t i, float fallback) { return i < v.size() ? v[i] : fallback; }

std::vector<Graphic*> graphicsOf(GameObject& target) {
  std::vector<Graphic*> out;
  for (const auto& g : target.GetComponents<Graphic>()) out.push_back(g.get());
  return out;
}

}  // namespace

const char* ToString(AnimatedProperty property) {
  for (const auto& [p, name] : kProperties)
    if (p == property) return name;
  // Reached only by a value without a row in the table, so a new property needs a row or it is
  // saved as a position.
  return "position";
}

const char* ToString(Ease ease) {
  for (const auto& [e, name] : kEases)
    if (e == ease) return name;
  return "linear";
}

std::vector<float> AnimationTrack::sample(float time) const {
  // The empty list makes WriteProperty return at once, so a track without keys leaves its object
  // alone.
  if (keys.empty()) return {};
  // Outside the keys the nearest end value holds. These two returns also ensure that the search
  // below finds a key later than time with another one before it, so both next and next - 1 are
  // valid.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // upper_bound passes over keys at exactly this time, so when several share a moment the last of
  // them becomes the start of the blend.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  const float span = b.time - a.time;
  // With keys of 1 at 0 s and 1.2 at 0.5 s, time 0.25 gives the fraction 0.5; Smooth keeps it at
  // 0.5 and the result is 1.1.
  const float t = span > 0 ? eased(ease, (time - a.time) / span) : 1.0f;
  std::vector<float> out(std::max(a.value.size(), b.value.size()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Keys may differ in length. A component missing from the later key keeps the earlier key's
    // value, and one missing from the earlier key starts at 0: from [1] to [1, 2] the second
    // component runs from 0 to 2.
    const float va = at(a.value, i, 0), vb = at(b.value, i, va);
    out[i] = va + (vb - va) * t;
  }
  return out;
}

float AnimationClip::duration() const {
  // Zero counts as a given length; only a negative one means that the keys decide.
  if (length >= 0) return length;
  float last = 0;
  for (const auto& track : tracks)
    if (!track.keys.empty()) last = std::max(last, track.keys.back().time);
  return last;
}

void to_json(nlohmann::json& j, const AnimationTrack& track) {
  nlohmann::json keys = nlohmann::json::array();
  // The value is a vector, so a single number is written as a list too, as in [0.5, [1.2]];
  // valueOf reads both forms.
  for (const auto& k : track.keys) keys.push_back(nlohmann::json::array({k.time, k.value}));
  j = {{"path", track.path},
       {"property", ToString(track.property)},
       {"ease", ToString(track.ease)},
       {"additive", track.additive},
       {"keys", std::move(keys)}};
}

void from_json(const nlohmann::json& j, AnimationTrack& track) {
  // Filled as a local and moved over at the end, so a throw on the way leaves the caller's track
  // unchanged.
  AnimationTrack out;
  out.path = j.value("path", std::string());
  const std::string property = toLowerAscii(j.at("property").get<std::string>());
  bool known = false;
  for (const auto& [p, name] : kProperties)
    if (property == name) {
      out.property = p;
      known = true;
    }
  if (!known) throw nlohmann::json::other_error::create(501, "unknown animated property '" + property + "'", &j);
  if (j.contains("ease")) {
    const std::string ease = toLowerAscii(j.at("ease").get<std::string>());
    bool knownEase = false;
    for (const auto& [e, name] : kEases)
      if (ease == toLowerAscii(name)) {
        out.ease = e;
        knownEase = true;
      }
    if (!knownEase) throw nlohmann::json::other_error::create(501, "unknown ease '" + ease + "'", &j);
  }
  out.additive = j.value("additive", false);
  // The list itself is required, and a missing one throws, but it may be empty.
  for (const auto& key : j.at("keys")) {
    AnimationKey k;
    if (key.is_array()) {
      k.time = key.at(0).get<float>();
      k.value = valueOf(key.at(1));
    } else {
      k.time = key.at("time").get<float>();
      k.value = valueOf(key.at("value"));
    }
    out.keys.push_back(std::move(k));
  }
  // Keys may be stored in any order. The sort is stable so that keys sharing a time keep their
  // written order, which decides the value before and after a sudden jump.
  std::stable_sort(out.keys.begin(), out.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  track = std::move(out);
}

void to_json(nlohmann::json& j, const AnimationClip& clip) {
  j = {{"name", clip.name}, {"length", clip.length}, {"loop", clip.loop}, {"tracks", clip.tracks}};
}

void from_json(const nlohmann::json& j, AnimationClip& clip) {
  AnimationClip out;
  out.name = j.at("name").get<std::string>();
  // The negative default makes duration() use the last key.
  out.length = j.value("length", -1.0f);
  out.loop = j.value("loop", false);
  if (j.contains("tracks")) out.tracks = j.at("tracks").get<std::vector<AnimationTrack>>();
  clip = std::move(out);
}

// An object lacking the needed component yields a neutral value: position, rotation and size 0,
// scale 1, alpha 1, white.
std::vector<float> ReadProperty(GameObject& target, AnimatedProperty property) {
  RectTransform* rect = RectTransformOf(target);
  Transform* transform = TransformOf(target);
  auto position = [&]() -> Vector3 {
    // anchoredPosition has only x and y, so z comes from the local position.
    if (rect) return {rect->anchoredPosition().x, rect->anchoredPosition().y, rect->localPosition().z};
    return transform ? transform->localPosition() : Vector3{};
  };
  const Vector3 scale = transform ? transform->localScale() : Vector3::one();
  const Vector3 euler = transform ? transform->localEulerAngles() : Vector3{};
  const Vector2 size = rect ? rect->sizeDelta() : Vector2{};
  switch (property) {
    case AnimatedProperty::Position: {
      const Vector3 p = position();
      return {p.x, p.y, p.z};
    }
    case AnimatedProperty::PositionX: return {position().x};
    case AnimatedProperty::PositionY: return {position().y};
    case AnimatedProperty::PositionZ: return {position().z};
    case AnimatedProperty::Scale: return {scale.x, scale.y, scale.z};
    case AnimatedProperty::ScaleX: return {scale.x};
    case AnimatedProperty::ScaleY: return {scale.y};
    case AnimatedProperty::ScaleZ: return {scale.z};
    case AnimatedProperty::Rotation: return {euler.x, euler.y, euler.z};
    case AnimatedProperty::RotationX: return {euler.x};
    case AnimatedProperty::RotationY: return {euler.y};
    case AnimatedProperty::RotationZ: return {euler.z};
    case AnimatedProperty::Size: return {size.x, size.y};
    case AnimatedProperty::SizeX: return {size.x};
    case AnimatedProperty::SizeY: return {size.y};
    case AnimatedProperty::Alpha: {
      if (auto group = target.GetComponent<CanvasGroup>()) return {group->alpha()};
      const auto graphics = graphicsOf(target);
      // The first graphic speaks for all of them here, whereas WriteProperty sets every one.
      return {graphics.empty() ? 1.0f : graphics.front()->color().a};
    }
    case AnimatedProperty::Color: {
      const auto graphics = graphicsOf(target);
      const Color c = graphics.empty() ? Color::white() : graphics.front()->color();
      return {c.r, c.g, c.b, c.a};
    }
    case AnimatedProperty::Active: return {target.activeSelf() ? 1.0f : 0.0f};
  }
  return {};
}

void WriteProperty(GameObject& target, AnimatedProperty property, const std::vector<float>& v) {
  // The single-value cases below read v[0] unchecked and depend on this return.
  if (v.empty()) return;
  RectTransform* rect = RectTransformOf(target);
  Transform* transform = TransformOf(target);
  // Reads the whole vector, replaces one axis and writes it back, so the other axes survive. With
  // a RectTransform only x and y go to anchoredPosition; z takes the Transform branch.
  auto setPosition = [&](int axis, float value) {
    if (rect && axis < 2) {
      Vector2 p = rect->anchoredPosition();
      (axis == 0 ? p.x : p.y) = value;
      rect->setAnchoredPosition(p);
    } else if (transform) {
      Vector3 p = transform->localPosition();
      (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value;
      transform->setLocalPosition(p);
    }
  };
  auto setScale = [&](int axis, float value) {
    if (!transform) return;
    Vector3 s = transform->localScale();
    (axis == 0 ? s.x : axis == 1 ? s.y : s.z) = value;
    transform->setLocalScale(s);
  };
  auto setEuler = [&](int axis, float value) {
    if (!transform) return;
    Vector3 e = transform->localEulerAngles();
    (axis == 0 ? e.x : axis == 1 ? e.y : e.z) = value;
    transform->setLocalEulerAngles(e);
  };
  auto setSize = [&](int axis, float value) {
    if (!rect) return;
    Vector2 s = rect->sizeDelta();
    (axis == 0 ? s.x : s.y) = value;
    rect->setSizeDelta(s);
  };
  switch (property) {
    case AnimatedProperty::Position:
      // Extra components are ignored, and a shorter list leaves the remaining axes as they are.
      for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 3); ++i) setPosition(static_cast<int>(i), v[i]);
      break;
    case AnimatedProperty::PositionX: setPosition(0, v[0]); break;
    case AnimatedProperty::PositionY: setPosition(1, v[0]); break;
    case AnimatedProperty::PositionZ: setPosition(2, v[0]); break;
    case AnimatedProperty::Scale:
      // The z scale is left untouched: [1.2] on a scale of (1, 1, 1) gives (1.2, 1.2, 1).
      if (v.size() == 1) {
        setScale(0, v[0]);
        setScale(1, v[0]);
      } else {
        for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 3); ++i) setScale(static_cast<int>(i), v[i]);
      }
      break;
    case AnimatedProperty::ScaleX: setScale(0, v[0]); break;
    case AnimatedProperty::ScaleY: setScale(1, v[0]); break;
    case AnimatedProperty::ScaleZ: setScale(2, v[0]); break;
    case AnimatedProperty::Rotation:
      if (v.size() == 1) {
        setEuler(2, v[0]);
      } else {
        for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 3); ++i) setEuler(static_cast<int>(i), v[i]);
      }
      break;
    case AnimatedProperty::RotationX: setEuler(0, v[0]); break;
    case AnimatedProperty::RotationY: setEuler(1, v[0]); break;
    case AnimatedProperty::RotationZ: setEuler(2, v[0]); break;
    case AnimatedProperty::Size:
      for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 2); ++i) setSize(static_cast<int>(i), v[i]);
      break;
    case AnimatedProperty::SizeX: setSize(0, v[0]); break;
    case AnimatedProperty::SizeY: setSize(1, v[0]); break;
    case AnimatedProperty::Alpha:
      if (auto group = target.GetComponent<CanvasGroup>()) {
        group->setAlpha(v[0]);
      } else {
        for (Graphic* g : graphicsOf(target)) g->setColor(g->color().withAlpha(v[0]));
      }
      break;
    case AnimatedProperty::Color:
      for (Graphic* g : graphicsOf(target)) {
        const Color c = g->color();
        // Components the list lacks keep each graphic's own value, so [1, 0, 0] recolours without
        // changing alpha.
        g->setColor({at(v, 0, c.r), at(v, 1, c.g), at(v, 2, c.b), at(v, 3, c.a)});
      }
      break;
    case AnimatedProperty::Active: {
      const bool on = v[0] >= 0.5f;
      // SetActive is called only on a real change, not on every frame the track is applied.
      if (target.activeSelf() != on) target.SetActive(on);
      break;
    }
  }
}

}  // namespace engine
