/*
 * Records which clips the engine starts while no sound is made. The constructor installs a
 * Backend, whose voices each wrap a silent voice: play() notes the clip's name, then the silent
 * voice does the rest. Recorder, backend and voices share one list, so played() sees a name as
 * soon as play() has run.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"

namespace testing_support {

// The audio backend for the test's lifetime: silent, with the silent backend's timing, and
// keeping the name of every clip a voice started, in order.
class RecordingAudio {
 public:
  RecordingAudio() : played_(std::make_shared<std::vector<std::string>>()) {
    engine::Audio::setBackend(std::make_shared<Backend>(played_));
  }
  // Takes the recording backend out again. A voice that outlives this object still has a valid
  // list, because it holds its own share.
  ~RecordingAudio() { engine::Audio::setBackend(nullptr); }
  RecordingAudio(const RecordingAudio&) = delete;
  RecordingAudio& operator=(const RecordingAudio&) = delete;

  // A reference to the live list, not a snapshot: later plays and clear() change what it shows.
  const std::vector<std::string>& played() const { return *played_; }
  void clear() { played_->clear(); }

 private:
  using Played = std::shared_ptr<std::vector<std::string>>;

  class Voice final : public engine::AudioVoice {
   public:
    Voice(std::unique_ptr<engine::AudioVoice> silent, Played played)
        : silent_(std::move(silent)), played_(std::move(played)) {}
    void play(engine::AudioClipPtr clip, float volume, float speed, bool loop) override {
      // The name is read before the clip is moved away below; a null clip adds no entry but is
      // still passed on.
      if (clip) played_->push_back(clip->name());
      silent_->play(std::move(clip), volume, speed, loop);
    }
    void stop() override { silent_->stop(); }
    void setVolume(float volume) override { silent_->setVolume(volume); }
    bool isPlaying() override { return silent_->isPlaying(); }
    float time() override { return silent_->time(); }

   private:
    std::unique_ptr<engine::AudioVoice> silent_;
    Played played_;
  };

  class Backend final : public engine::AudioBackend {
   public:
    explicit Backend(Played played) : played_(std::move(played)) {}
    std::unique_ptr<engine::AudioVoice> createVoice() override {
      return std::make_unique<Voice>(silent_.createVoice(), played_);
    }
    std::string_view name() const override { return "recording"; }

   private:
    engine::SilentAudioBackend silent_;
    Played played_;
  };

  Played played_;
};

}  // namespace testing_support
