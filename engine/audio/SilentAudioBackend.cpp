/*
 * Keeps the timing of playback without making sound. play notes the clock's reading, and isPlaying
 * and time work out the rest from it when asked, so nothing runs in between. Each voice shares
 * ownership of the clock function with its backend and may outlive it.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

#include "engine/scene/World.h"

namespace engine {
namespace {

class SilentVoice final : public AudioVoice {
 public:
  explicit SilentVoice(std::shared_ptr<const SilentAudioBackend::TimeSource> now) : now_(std::move(now)) {}

  void play(AudioClipPtr clip, float /*volume*/, float speed, bool loop) override {
    clip_ = std::move(clip);
    speed_ = speed;
    loop_ = loop;
    startedAt_ = (*now_)();
    // A null or empty clip never starts, so the methods below reach clip_ only when there is one.
    playing_ = clip_ && clip_->samples() > 0;
  }

  void stop() override { playing_ = false; }
  void setVolume(float /*volume*/) override {}

  bool isPlaying() override {
    // elapsed() is already scaled by speed: a 3-second clip at speed 2 ends after 1.5 clock
    // seconds.
    if (playing_ && !loop_ && elapsed() >= static_cast<double>(clip_->length())) playing_ = false;
    return playing_;
  }

  float time() override {
    if (!isPlaying()) return 0.0f;
    const double length = clip_->length();
    const double at = elapsed();
    return static_cast<float>(loop_ ? std::fmod(at, length) : at);
  }

 private:
  double elapsed() const { return ((*now_)() - startedAt_) * static_cast<double>(speed_); }

  std::shared_ptr<const SilentAudioBackend::TimeSource> now_;
  AudioClipPtr clip_;
  double startedAt_ = 0.0;
  float speed_ = 1.0f;
  bool loop_ = false;
  bool playing_ = false;
};

}  // namespace

SilentAudioBackend::SilentAudioBackend(TimeSource now) : now_(std::make_shared<const TimeSource>(std::move(now))) {}

std::unique_ptr<AudioVoice> SilentAudioBackend::createVoice() { return std::make_unique<SilentVoice>(now_); }

double SilentAudioBackend::frameUnscaledTime() {
  const World* world = World::currentOrNull();
  return world ? world->time().unscaledTime : 0.0;
}

}  // namespace engine
