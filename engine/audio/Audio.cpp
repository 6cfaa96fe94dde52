/*
 * Guards the process's one backend with a mutex and hands out shared pointers to it, so a backend
 * that has been replaced lives on for as long as someone still holds it.
 */
#include "engine/audio/Audio.h"

#include <mutex>

#include "engine/audio/SilentAudioBackend.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<AudioBackend> backend = std::make_shared<SilentAudioBackend>();
};

State& state() {
  static State s;
  return s;
}

}  // namespace

std::shared_ptr<AudioBackend> Audio::backend() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.backend;
}

void Audio::setBackend(std::shared_ptr<AudioBackend> backend) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.backend = backend ? std::move(backend) : std::make_shared<SilentAudioBackend>();
}

}  // namespace engine
