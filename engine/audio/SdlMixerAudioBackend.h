#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound on the default audio device through SDL_mixer. Every source gets a mixer channel of
// its own for its lifetime (the music source and each effect source alike), so pieces and
// effects mix freely. Clips are converted to the device format once and kept; a pitched
// play is resampled for that play.
class SdlMixerAudioBackend final : public AudioBackend {
 public:
  // Opens SDL's audio and the mixer; null, with the reason in `error`, when no device can
  // be opened. While one is open, opening again gives the same backend.
  static std::shared_ptr<SdlMixerAudioBackend> open(std::string* error = nullptr);

  std::unique_ptr<AudioVoice> createVoice() override;
  std::string_view name() const override { return "SDL_mixer"; }

  int deviceFrequency() const;
  int deviceChannels() const;

  struct Device;
  explicit SdlMixerAudioBackend(std::shared_ptr<Device> device);

 private:
  std::shared_ptr<Device> device_;
};

// The window's audio: SDL_mixer, or the silent backend with a warning in the log when no
// device can be opened. Headless runs and tests keep the default silent backend.
std::shared_ptr<AudioBackend> openAudioOutput();

}  // namespace engine
