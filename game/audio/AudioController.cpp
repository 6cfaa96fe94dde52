/*
 * Plays music by name on one source and sound effects on pooled ones. Reflect fills the scene
 * entries, which AwakeSingleton then indexes by name while creating the music source, so playing
 * by name works only after both. PlaySound by name looks up the clip and hands it to the overload
 * that applies the switch, the repeat gap and the pool. The music switch stops and resumes through
 * PlayMusic.
 */
#include "game/audio/AudioController.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/time/Time.h"
#include "game/foundation/DataManager.h"

namespace Velquiz {

ENGINE_REGISTER_COMPONENT(AudioController, "AudioController")

namespace {

// A clip first seen counts as started long ago.
constexpr float NEVER_PLAYED = -1000.0f;
// The same clip started again within this many seconds is not started twice.
constexpr float REPEAT_GAP = 0.05f;

void NameAfterClip(SoundData& data) {
  // An entry without a name goes by its clip's name; lacking a clip too, it stays unnamed.
  if (data.name.empty() && data.clip) data.name = data.clip->name();
}

}  // namespace

void AudioController::Reflect(engine::FieldVisitor& fields) {
  fields("_sounds", _sounds);
  fields("_music", _music);
}

void AudioController::AwakeSingleton() {
  for (auto& sound : _sounds) {
    NameAfterClip(sound);
    // The first entry with a name wins; later ones are logged and left out.
    if (_snd.contains(sound.name)) {
      engine::Log::error("### [AudioController]: Duplicate sound clip identifiers!");
      continue;
    }
    _snd.emplace(sound.name, sound);
  }
  for (auto& music : _music) NameAfterClip(music);
  _musicSource = gameObject().AddComponent<engine::AudioSource>();
  // On-screen controls bind their events to this by name, with the sound's identifier.
  setMessageHandler("PlaySound", [this](std::string_view clipName) { PlaySound(clipName); });
}

void AudioController::PlayMusic(std::string_view name, bool isLoop) {
  // An empty name passes even with music off, because setIsMusicAllowed stops the music this way.
  if (!isMusicAllowed() && !name.empty()) {
    engine::Log::log("Music is not allowed");
    return;
  }
  if (!_musicSource) return;
  if (_musicSource->isPlaying() && _musicPlaying == name) return;

  // A stop leaves this untouched, so music can resume with the same piece later.
  if (!name.empty()) lastMusicPlayed_ = name;
  _musicPlaying = name;
  if (name.empty()) {
    _musicSource->Stop();
    return;
  }
  // An unknown name still replaces the current piece, with no clip and zero volume.
  const SoundData* music = FindMusic(name);
  _musicSource->setClip(music ? music->clip : nullptr);
  _musicSource->setVolume(music ? music->volume : 0.0f);
  _musicSource->setLoop(isLoop);
  _musicSource->Play();
}

void AudioController::PlaySound(std::string_view clipName, float pitch) {
  auto it = _snd.find(clipName);
  if (it == _snd.end()) return;
  PlaySound(it->second.clip, pitch, it->second.volume);
}

void AudioController::PlaySound(const engine::AudioClipPtr& clip, float pitch, float volume) {
  if (!isSoundAllowed() || !clip) return;

  const float now = engine::Time::time();
  float& startedAt = _playtimes.try_emplace(clip, NEVER_PLAYED).first->second;
  // Started at 2.00, a clip is dropped at 2.03 and plays at 2.06; the time is kept per clip,
  // whichever name asked.
  if (now - startedAt <= REPEAT_GAP) return;
  startedAt = now;

  auto source = GetFreeSource();
  if (!source) return;
  // A pooled source may have played another sound before, so clip, pitch and volume are set each
  // time.
  source->setClip(clip);
  source->setPitch(pitch);
  source->setVolume(volume);
  source->Play();
}

engine::Ref<engine::AudioSource> AudioController::GetFreeSource() {
  if (_sourcesPool.size() > static_cast<std::size_t>(POOL_LIMIT)) return _sourcesPool.back();
  for (const auto& source : _sourcesPool)
    if (source && !source->isPlaying()) return source;
  auto added = gameObject().AddComponent<engine::AudioSource>();
  _sourcesPool.push_back(added);
  return added;
}

float AudioController::GetClipLengt(std::string_view identifier) const {
  // A sound effect without a clip gives 0 and hides a music entry of the same name.
  if (auto it = _snd.find(identifier); it != _snd.end()) return it->second.clip ? it->second.clip->length() : 0.0f;
  if (const SoundData* music = FindMusic(identifier)) return music->clip ? music->clip->length() : 0.0f;
  return 0.0f;
}

// The result points into _music, so it is valid only while that vector is unchanged.
const SoundData* AudioController::FindMusic(std::string_view name) const {
  for (const auto& music : _music)
    if (music.name == name) return &music;
  return nullptr;
}

bool AudioController::isSoundAllowed() const { return DataManager::instance().GetBool(KEY_SOUND, true); }

void AudioController::setIsSoundAllowed(bool value) { DataManager::instance().SetBool(KEY_SOUND, value); }

bool AudioController::isMusicAllowed() const { return DataManager::instance().GetBool(KEY_MUSIC, true); }

void AudioController::setIsMusicAllowed(bool value) {
  // Stored first, because PlayMusic reads the switch and would refuse to resume.
  DataManager::instance().SetBool(KEY_MUSIC, value);
  if (value && !lastMusicPlayed_.empty()) {
    const std::string last = lastMusicPlayed_;  // PlayMusic writes the member
    PlayMusic(last, true);
  } else if (!value) {
    PlayMusic("", true);
  }
}

}  // namespace Velquiz
