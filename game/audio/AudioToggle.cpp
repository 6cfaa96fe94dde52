#include "game/audio/AudioToggle.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "game/audio/AudioController.h"

namespace Velquiz {

ENGINE_REGISTER_COMPONENT(AudioToggle, "AudioToggle")

void AudioToggle::Reflect(engine::FieldVisitor& fields) { fields("type", type); }

void AudioToggle::Awake() {
  _t = gameObject().GetComponent<engine::Toggle>();
  if (!_t) {
    engine::Log::warning("AudioToggle on " + gameObject().path() + " has no toggle widget");
    return;
  }
  // Through a handle, so a widget that outlives this component calls nothing.
  subscription_ = _t->onValueChanged.subscribe(weakly(&AudioToggle::setValue));
}

void AudioToggle::Start() {
  _isStarted = true;
  ShowStoredValue();
}

void AudioToggle::OnEnable() {
  if (_isStarted) ShowStoredValue();
}

void AudioToggle::OnDestroy() {
  if (auto* toggle = _t.get()) toggle->onValueChanged.unsubscribe(subscription_);
}

void AudioToggle::ShowStoredValue() {
  // Like a tap, this raises the widget's change when the value differs.
  if (auto* toggle = _t.get()) toggle->setIsOn(value());
}

bool AudioToggle::value() const {
  const auto* audio = AudioController::instance();
  if (!audio) return false;  // only in the frame the controller went away
  switch (type) {
    case SoundType::MUSIC: return audio->isMusicAllowed();
    case SoundType::SOUNDS: return audio->isSoundAllowed();
  }
  return false;
}

void AudioToggle::setValue(bool value) {
  auto* audio = AudioController::instance();
  if (!audio) return;
  switch (type) {
    case SoundType::MUSIC: audio->setIsMusicAllowed(value); break;
    case SoundType::SOUNDS: audio->setIsSoundAllowed(value); break;
  }
}

}  // namespace Velquiz
