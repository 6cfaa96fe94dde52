/*
 * On waking, installs a handler that forwards a PlaySound message's clip name to the
 * AudioController, or ignores it without one.
 */
#include "game/audio/AudioRelay.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AudioController.h"

ENGINE_REGISTER_COMPONENT(Velquiz::AudioRelay, "AudioRelay")

namespace Velquiz {

void AudioRelay::Awake() {
  setMessageHandler("PlaySound", [](std::string_view clipName) {
    if (auto* audio = AudioController::instance()) audio->PlaySound(clipName);
  });
}

}  // namespace Velquiz
