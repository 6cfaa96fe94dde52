/*
 * Plays clips by name on a component's object and its children. Play looks up the clip, records
 * the starting values of additive tracks and applies time 0; Update then moves the time on, and
 * apply samples each track and writes the result to its target. The running clip is remembered by
 * name and looked up again each frame, because pointers into the clip list go stale when the list
 * changes.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(engine::Animator, "Animator")

namespace engine {
namespace {

// Controllers are read once per run; clones share them.
const std::vector<AnimationClip>* controllerClips(const std::string& path) {
  // Map entries stay where they are when others are added, so the returned pointer remains valid.
  // Failures are not stored, and the next animator naming the path tries again.
  static std::map<std::string, std::vector<AnimationClip>> cache;
  if (auto it = cache.find(path); it != cache.end()) return &it->second;
  auto text = Resources::loadText(path);
  if (!text) {
    Log::warning("Animation controller '" + path + "' not found");
    return nullptr;
  }
  std::vector<AnimationClip> clips;
  try {
    clips = nlohmann::json::parse(*text).at("animations").get<std::vector<AnimationClip>>();
  } catch (const std::exception& e) {
    Log::warning("Animation controller '" + path + "' could not be read: " + e.what());
    return nullptr;
  }
  return &cache.emplace(path, std::move(clips)).first->second;
}

}  // namespace

const char* ToString(Animator::UpdateMode mode) {
  return mode == Animator::UpdateMode::Normal ? "Normal" : "UnscaledTime";
}

void Animator::Awake() { loadController(); }

void Animator::loadController() {
  // Both Awake and Play come here. The flag is set before reading, so a controller that fails is
  // tried once per animator, not on each Play.
  if (controllerLoaded_ || controller_.empty()) return;
  controllerLoaded_ = true;
  if (const auto* clips = controllerClips(controller_))
    for (const auto& clip : *clips)
      if (!find(clip.name)) animations_.push_back(clip);
}

void Animator::OnEnable() {
  // HasAnimation does not load the controller; its clips count here only once loadController has
  // run.
  if (!defaultAnimation_.empty() && HasAnimation(defaultAnimation_)) Play(defaultAnimation_);
}

const AnimationClip* Animator::find(std::string_view name) const {
  for (const auto& clip : animations_)
    if (clip.name == name) return &clip;
  return nullptr;
}

bool Animator::HasAnimation(std::string_view name) const { return find(name) != nullptr; }

void Animator::addAnimation(AnimationClip clip) {
  std::erase_if(animations_, [&](const AnimationClip& c) { return c.name == clip.name; });
  animations_.push_back(std::move(clip));
}

float Animator::normalizedTime() const {
  const AnimationClip* clip = find(current_);
  if (!clip) return 0;
  const float d = clip->duration();
  // A clip of zero length reads as finished, 1.
  return d > 0 ? static_cast<float>(time_) / d : 1.0f;
}

void Animator::Play(std::string_view name) {
  // Must come before find: adding clips can reallocate the list and leave the found pointer
  // dangling.
  loadController();
  const AnimationClip* clip = find(name);
  if (!clip) {
    Log::warning("Animator on '" + gameObject().path() + "' has no animation '" + std::string(name) + "'");
    return;
  }
  current_ = clip->name;
  time_ = 0;
  playing_ = true;
  // One entry per track, empty where none is needed, so that indexes match in apply. All are read
  // before apply writes anything.
  bases_.clear();
  for (const auto& track : clip->tracks) {
    GameObject* target = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
    bases_.push_back(target && track.additive ? ReadProperty(*target, track.property) : std::vector<float>{});
  }
  apply(*clip, 0);
}

// Keeps the time and the values reached, and raises no event.
void Animator::Stop() { playing_ = false; }

void Animator::apply(const AnimationClip& clip, float t) {
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const auto& track = clip.tracks[i];
    GameObject* target = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
    if (!target) continue;
    std::vector<float> value = track.sample(t);
    if (track.additive && i < bases_.size())
      for (std::size_t k = 0; k < value.size() && k < bases_[i].size(); ++k) value[k] += bases_[i][k];
    WriteProperty(*target, track.property, value);
  }
}

void Animator::Update() {
  if (!playing_) return;
  const AnimationClip* clip = find(current_);
  if (!clip) {
    playing_ = false;
    return;
  }
  // A clip may hold a value for a while; the frames go on all the same until it ends.
  if (auto* world = World::currentOrNull()) world->requestFrame();
  const float dt = updateMode_ == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  time_ += static_cast<double>(dt) * speed_;
  const float d = clip->duration();
  if (clip->loop && d > 0) {
    // Keeps the overshoot: in a 1 s loop, 1.1 s becomes 0.1 s.
    time_ = std::fmod(time_, static_cast<double>(d));
    apply(*clip, static_cast<float>(time_));
    return;
  }
  // The tolerance ends the clip on the expected frame when the summed frame times fall just short.
  // A looping clip of zero length ends here too.
  if (time_ >= d - 1e-6) {
    time_ = d;
    apply(*clip, d);
    playing_ = false;
    // Copied, and playing_ cleared beforehand, because a subscriber may call Play, which changes
    // current_ and must stay in effect afterwards.
    const std::string finished = current_;
    if (onAnimationFinished.hasSubscribers()) onAnimationFinished.invoke(finished);
    return;
  }
  apply(*clip, static_cast<float>(time_));
}

void Animator::Reflect(FieldVisitor& f) {
  f("animations", animations_);
  f("controller", controller_);
  f("defaultAnimation", defaultAnimation_);
  f("speed", speed_);
  f("updateMode", updateMode_);
}

}  // namespace engine
