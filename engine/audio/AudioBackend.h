#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// One playing channel of a backend; each audio source owns one.
class AudioVoice {
 public:
  virtual ~AudioVoice() = default;
  // Starts `clip` from its beginning, replacing what was playing. `speed` is the playback
  // rate (the source's pitch, always positive here).
  virtual void play(AudioClipPtr clip, float volume, float speed, bool loop) = 0;
  virtual void stop() = 0;
  virtual void setVolume(float volume) = 0;
  virtual bool isPlaying() = 0;
  // Seconds into the clip; 0 when stopped.
  virtual float time() = 0;
};

// Where sound goes: a device, or nowhere with the same timing.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::unique_ptr<AudioVoice> createVoice() = 0;
  virtual std::string_view name() const = 0;
};

}  // namespace engine
