#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioBackend;
class AudioVoice;

// Plays one clip at a time through the current audio backend.
//
// Pitch is the playback rate: 2 plays twice as fast, so a clip lasts length / pitch seconds.
// It is kept within -3..3, and its size (at least 0.05) is what is used. Pitch and loop
// take effect at the next Play; volume (0..1) applies at once. Disabling the source or its
// object stops it; a disabled source does not play.
class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return clip_; }
  void setClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  // From the start of the clip; with no clip, only stops.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip; 0 when stopped.
  float time() const;

  void Reflect(FieldVisitor& fields) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  // The voice and the backend that made it; a new one is taken when the backend changes.
  std::shared_ptr<AudioBackend> backend_;
  std::unique_ptr<AudioVoice> voice_;
};

}  // namespace engine
