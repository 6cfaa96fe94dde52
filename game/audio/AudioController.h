#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"
#include "game/audio/SoundData.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// The game's audio: one music channel for the background loops and the jingles (played by
// identifier from `_music`), and a pool of sound-effect channels. The player's music and
// sound switches live in the data store and default to on.
class AudioController final : public SingletonMono<AudioController> {
 public:
  static constexpr int POOL_LIMIT = 15;
  static constexpr std::string_view KEY_SOUND = "isSound";
  static constexpr std::string_view KEY_MUSIC = "isMusic";

  // Plays the `_music` entry `name` on the music channel, or stops it when `name` is empty.
  // A piece already playing under that name is never restarted.
  void PlayMusic(std::string_view name, bool isLoop);
  // The sound effect registered under `clipName`, at its registered volume; unknown names are
  // ignored.
  void PlaySound(std::string_view clipName, float pitch = 1.0f);
  void PlaySound(const engine::AudioClipPtr& clip, float pitch, float volume);
  // Seconds of the clip under `identifier`, among the sound effects first, then the music;
  // 0 when neither has it.
  float GetClipLengt(std::string_view identifier) const;

  bool isSoundAllowed() const;
  void setIsSoundAllowed(bool value);
  bool isMusicAllowed() const;
  // Turning music on resumes the last piece started, looping; turning it off stops it.
  void setIsMusicAllowed(bool value);

  // The last non-empty identifier started on the music channel.
  const std::string& lastMusicPlayed() const { return lastMusicPlayed_; }

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void AwakeSingleton() override;

 private:
  engine::Ref<engine::AudioSource> GetFreeSource();
  const SoundData* FindMusic(std::string_view name) const;

  std::vector<SoundData> _sounds;
  std::vector<SoundData> _music;
  std::map<std::string, SoundData, std::less<>> _snd;
  std::vector<engine::Ref<engine::AudioSource>> _sourcesPool;
  std::map<engine::AudioClipPtr, float> _playtimes;
  engine::Ref<engine::AudioSource> _musicSource;
  std::string _musicPlaying;
  std::string lastMusicPlayed_;
};

}  // namespace Velquiz
