#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The process-wide audio backend. Silent until the app picks another (the window opens the
// SDL_mixer device); headless runs and tests never need a device. Sources made before a
// change move to the new backend at their next Play.
class Audio {
 public:
  static std::shared_ptr<AudioBackend> backend();
  // Null restores the silent backend.
  static void setBackend(std::shared_ptr<AudioBackend> backend);
};

}  // namespace engine
