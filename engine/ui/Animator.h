#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/AnimationClip.h"

namespace engine {

// Plays named animations defined in data: listed on the component ("animations") and/or in a
// data asset ("controller": {"animations": [...]}, e.g. "animations/AnswerItem").
// Play(name) starts an animation from its beginning and applies its first frame at once;
// every frame after that it advances by the frame time (scaled, or real with updateMode
// UnscaledTime) times speed. A finished animation holds its last frame and raises
// onAnimationFinished; a looping one starts over. A disabled animator stands still.
class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  Event<std::string> onAnimationFinished;

  void Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return playing_; }
  bool HasAnimation(std::string_view name) const;
  const std::string& currentAnimation() const { return current_; }
  // Seconds into the current animation, and the same as a fraction of its length.
  float time() const { return static_cast<float>(time_); }
  float normalizedTime() const;
  float speed() const { return speed_; }
  void setSpeed(float value) { speed_ = value; }
  UpdateMode updateMode() const { return updateMode_; }
  void setUpdateMode(UpdateMode value) { updateMode_ = value; }
  const std::vector<AnimationClip>& animations() const { return animations_; }
  void addAnimation(AnimationClip clip);

  void Reflect(FieldVisitor& f) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  const AnimationClip* find(std::string_view name) const;
  void apply(const AnimationClip& clip, float time);
  void loadController();

  std::vector<AnimationClip> animations_;
  std::string controller_;
  std::string defaultAnimation_;
  float speed_ = 1.0f;
  UpdateMode updateMode_ = UpdateMode::Normal;

  bool controllerLoaded_ = false;
  std::string current_;
  double time_ = 0;  // double: sixty float frame times must add up to a whole second
  bool playing_ = false;
  std::vector<std::vector<float>> bases_;  // per track of the current animation (additive tracks)
};

const char* ToString(Animator::UpdateMode mode);
NLOHMANN_JSON_SERIALIZE_ENUM(Animator::UpdateMode, {{Animator::UpdateMode::Normal, "Normal"},
                                                    {Animator::UpdateMode::UnscaledTime, "UnscaledTime"}})

}  // namespace engine
