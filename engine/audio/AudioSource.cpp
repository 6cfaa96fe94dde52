/*
 * Plays a clip through one voice that is created at the first Play and replaced when the current
 * backend has changed. Volume goes straight to the voice, while pitch, loop and clip are only
 * stored and handed over by the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipJson.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource, "AudioSource")

AudioSource::AudioSource() = default;
// Defined here because AudioVoice is an incomplete type in the header, and the unique_ptr needs
// the full type to delete it.
AudioSource::~AudioSource() = default;

void AudioSource::setVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (voice_) voice_->setVolume(volume_);
}

void AudioSource::setPitch(float pitch) { pitch_ = std::isfinite(pitch) ? std::clamp(pitch, -3.0f, 3.0f) : 1.0f; }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::warning("Can not play a disabled audio source");
    return;
  }
  auto current = Audio::backend();
  if (current != backend_) {
    // The old voice goes first, while the backend that made it is still held.
    voice_.reset();
    backend_ = std::move(current);
    voice_ = backend_->createVoice();
  }
  if (!clip_) {
    voice_->stop();
    return;
  }
  voice_->play(clip_, volume_, std::max(std::fabs(pitch_), 0.05f), loop_);
}

void AudioSource::Stop() {
  if (voice_) voice_->stop();
}

bool AudioSource::isPlaying() const { return voice_ && voice_->isPlaying(); }

float AudioSource::time() const { return voice_ ? voice_->time() : 0.0f; }

void AudioSource::Reflect(FieldVisitor& fields) {
  fields("clip", clip_);
  fields("volume", volume_);
  fields("pitch", pitch_);
  fields("loop", loop_);
  // Reading writes the fields directly, so the setters run afterwards to apply their limits: a
  // stored volume of 1.5 becomes 1.
  if (fields.reading()) {
    setVolume(volume_);
    setPitch(pitch_);
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { voice_.reset(); }

}  // namespace engine
