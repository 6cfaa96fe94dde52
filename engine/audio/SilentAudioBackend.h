#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing but keeps the timing of real playback: a voice is playing from its start
// until clip length / speed seconds have passed, or for ever when it loops.
//
// Time is the world's unscaled (real) frame time, read at the start of each frame, as on a
// device: sound goes on in real time whatever the time scale, so a clip started while the
// game is paused still ends on time. Outside a running world the time stands at 0.
class SilentAudioBackend final : public AudioBackend {
 public:
  using TimeSource = std::function<double()>;

  explicit SilentAudioBackend(TimeSource now = frameUnscaledTime);

  std::unique_ptr<AudioVoice> createVoice() override;
  std::string_view name() const override { return "silent"; }

  static double frameUnscaledTime();

 private:
  std::shared_ptr<const TimeSource> now_;
};

}  // namespace engine
