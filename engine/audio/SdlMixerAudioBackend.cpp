/*
 * Plays clips on a real audio device through an SDL_mixer library loaded at run time. Opening the
 * backend loads the library, opens the device and records its format in a shared Device. Each
 * voice reserves one mixer channel there, and playing asks the Device for the clip converted to
 * that format. Voices share ownership of the Device, so the mixer closes only after the backend
 * and the last voice are gone. The order of teardown matters throughout: channels are halted
 * before their sounds are freed, and sounds are freed before the mixer closes.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

// SDL_mixer is opened when a mixer is first asked for, so that headless runs (always silent)
// never load it and the many codec libraries it depends on.
// Function pointers only (trivially destructible), so they stay usable by whatever is torn down
// last at exit; the library itself is never unloaded.
struct MixerLibrary {
  bool loaded = false;
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;

  bool load(std::string* error) {
    if (loaded) return true;
    static SharedLibrary opened;
    // Tries the versioned name first, since the plain one usually comes only with development
    // packages. The isOpen check avoids opening the library again when an earlier attempt failed
    // later, at a missing function.
    if (!opened.isOpen() && !opened.open({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, error)) return false;
    OpenAudio = opened.function<decltype(OpenAudio)>("Mix_OpenAudio");
    CloseAudio = opened.function<decltype(CloseAudio)>("Mix_CloseAudio");
    QuerySpec = opened.function<decltype(QuerySpec)>("Mix_QuerySpec");
    AllocateChannels = opened.function<decltype(AllocateChannels)>("Mix_AllocateChannels");
    QuickLoad_RAW = opened.function<decltype(QuickLoad_RAW)>("Mix_QuickLoad_RAW");
    FreeChunk = opened.function<decltype(FreeChunk)>("Mix_FreeChunk");
    PlayChannelTimed = opened.function<decltype(PlayChannelTimed)>("Mix_PlayChannelTimed");
    HaltChannel = opened.function<decltype(HaltChannel)>("Mix_HaltChannel");
    Volume = opened.function<decltype(Volume)>("Mix_Volume");
    Playing = opened.function<decltype(Playing)>("Mix_Playing");
    if (!OpenAudio || !CloseAudio || !QuerySpec || !AllocateChannels || !QuickLoad_RAW || !FreeChunk ||
        !PlayChannelTimed || !HaltChannel || !Volume || !Playing) {
      if (error) *error = "SDL_mixer lacks a function this program uses";
      return false;
    }
    // Set only once every pointer has been found, so an incomplete library is never taken for a
    // usable one.
    loaded = true;
    return true;
  }
};

MixerLibrary& mixer() {
  static MixerLibrary instance;
  return instance;
}

// Samples in the device format, and the mixer chunk that plays them without a copy.
class DeviceSound {
 public:
  DeviceSound(AudioClipPtr clip, std::vector<Uint8> pcm) : clip_(std::move(clip)), pcm_(std::move(pcm)) {
    // The chunk points into pcm_ instead of copying it, so the buffer must not be resized or
    // released before the chunk is freed. That is also why the class can't be copied.
    chunk_ = mixer().QuickLoad_RAW(pcm_.data(), static_cast<Uint32>(pcm_.size()));
  }
  ~DeviceSound() {
    // Runs before the members are destroyed, so the samples still exist while the mixer lets go of
    // the chunk.
    if (chunk_) mixer().FreeChunk(chunk_);
  }
  DeviceSound(const DeviceSound&) = delete;
  DeviceSound& operator=(const DeviceSound&) = delete;

  Mix_Chunk* chunk() const { return chunk_; }
  const AudioClip& clip() const { return *clip_; }

 private:
  AudioClipPtr clip_;
  std::vector<Uint8> pcm_;
  Mix_Chunk* chunk_ = nullptr;
};

int toMixerVolume(float volume) {
  // Maps 0..1 onto the mixer's 0..128, so 0.5 becomes 64.
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// The open mixer; voices keep it open while they exist.
struct SdlMixerAudioBackend::Device {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The index is the mixer's channel number, so this vector and the mixer's channel count have to
  // grow together.
  std::vector<bool> channelInUse;
  // Clips at normal speed, converted once; they keep their clip alive, so the key stays valid.
  std::map<const AudioClip*, std::shared_ptr<const DeviceSound>> converted;

  ~Device() {
    // -1 halts all channels. The converted sounds are then freed while the mixer is still open,
    // and the last call balances the SDL_InitSubSystem made when the device was opened.
    mixer().HaltChannel(-1);
    converted.clear();
    mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int acquireChannel() {
    auto free = std::find(channelInUse.begin(), channelInUse.end(), false);
    // Worked out before push_back, which would invalidate the iterator. With slots {used, free,
    // used} the result is 1; with two used slots it is 2, and the mixer grows to 3 channels.
    const auto index = static_cast<int>(free - channelInUse.begin());
    if (free == channelInUse.end()) {
      channelInUse.push_back(true);
      mixer().AllocateChannels(static_cast<int>(channelInUse.size()));
    } else {
      *free = true;
    }
    return index;
  }

  void releaseChannel(int channel) {
    mixer().HaltChannel(channel);
    channelInUse[static_cast<std::size_t>(channel)] = false;
  }

  // Only conversions at normal speed are kept, and they stay until the device closes. Other speeds
  // are converted anew at each play, so a source with varying pitch does not fill the map.
  std::shared_ptr<const DeviceSound> soundFor(const AudioClipPtr& clip, float speed) {
    const bool normalSpeed = std::fabs(speed - 1.0f) < 1e-4f;
    if (normalSpeed)
      if (auto it = converted.find(clip.get()); it != converted.end()) return it->second;
    auto sound = convert(clip, speed);
    // A failed conversion is not stored, so the next play tries again.
    if (sound && normalSpeed) converted[clip.get()] = sound;
    return sound;
  }

  // Resamples by pretending the clip was recorded at rate x speed. A loaded clip's samples are
  // read here, at its first play on the main thread; the mixer's own thread only ever reads the
  // converted copy.
  std::shared_ptr<const DeviceSound> convert(const AudioClipPtr& clip, float speed) const {
    const auto data = clip->data();
    if (data.empty()) return nullptr;
    // A 22050 Hz clip at speed 2 is declared as 44100 Hz, so a 44100 Hz device gets it unresampled
    // and plays it in half the time. The lower bound keeps the rate from rounding to 0.
    const int sourceRate = std::max(1, static_cast<int>(std::lround(clip->frequency() * static_cast<double>(speed))));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), sourceRate, format,
                          static_cast<Uint8>(channels), frequency) < 0) {
      Log::warning("Audio: clip " + clip->name() + " can't be converted for the device: " + SDL_GetError());
      return nullptr;
    }
    const std::size_t bytes = data.size() * sizeof(std::int16_t);
    // SDL converts in place and may need room for intermediate steps: 1000 bytes with a len_mult
    // of 4 take a 4000-byte buffer.
    std::vector<Uint8> pcm(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(pcm.data(), data.data(), bytes);
    if (cvt.needed) {
      cvt.buf = pcm.data();
      cvt.len = static_cast<int>(bytes);
      if (SDL_ConvertAudio(&cvt) < 0) {
        Log::warning("Audio: clip " + clip->name() + " can't be converted for the device: " + SDL_GetError());
        return nullptr;
      }
      // Only the first len_cvt bytes are sound; the rest of the work buffer must not be played.
      pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
      // Without a conversion len_cvt does not apply, and the samples keep their original size.
      pcm.resize(bytes);
    }
    auto sound = std::make_shared<const DeviceSound>(clip, std::move(pcm));
    return sound->chunk() ? sound : nullptr;
  }
};

namespace {

// Weak, so that repeated opens share a backend without this reference keeping it alive.
std::weak_ptr<SdlMixerAudioBackend>& openBackend() {
  static std::weak_ptr<SdlMixerAudioBackend> backend;
  return backend;
}

class MixerVoice final : public AudioVoice {
 public:
  explicit MixerVoice(std::shared_ptr<SdlMixerAudioBackend::Device> device)
      : device_(std::move(device)), channel_(device_->acquireChannel()) {}
  ~MixerVoice() override { device_->releaseChannel(channel_); }
  MixerVoice(const MixerVoice&) = delete;
  MixerVoice& operator=(const MixerVoice&) = delete;

  void play(AudioClipPtr clip, float volume, float speed, bool loop) override {
    // Halted before sound_ is replaced, because dropping the old sound may free the chunk the
    // channel is playing. This also makes a null or unconvertible clip leave the voice silent.
    mixer().HaltChannel(channel_);
    sound_ = clip ? device_->soundFor(clip, speed) : nullptr;
    if (!sound_) return;
    speed_ = speed;
    loop_ = loop;
    mixer().Volume(channel_, toMixerVolume(volume));
    // The loop count is -1 for endless and 0 for a single pass; the last -1 sets no time limit.
    if (mixer().PlayChannelTimed(channel_, sound_->chunk(), loop ? -1 : 0, -1) < 0) {
      Log::warning("Audio: clip " + clip->name() + " can't be played: " + SDL_GetError());
      sound_.reset();
      return;
    }
    startedAt_ = SDL_GetTicks64();
  }

  void stop() override {
    mixer().HaltChannel(channel_);
    sound_.reset();
  }

  void setVolume(float volume) override { mixer().Volume(channel_, toMixerVolume(volume)); }

  bool isPlaying() override {
    // Nothing reports the end of a clip, so it is noticed here, at the next query, and the sound
    // is released then.
    if (sound_ && mixer().Playing(channel_) == 0) sound_.reset();
    return sound_ != nullptr;
  }

  float time() override {
    if (!isPlaying()) return 0.0f;
    // Wall time times speed gives the place in the clip: 1.5 s at speed 2 is 3 s. In a 2 s clip
    // that reads as 1 s when looping and 2 s otherwise. The length check avoids fmod by zero.
    const double at = static_cast<double>(SDL_GetTicks64() - startedAt_) / 1000.0 * speed_;
    const double length = sound_->clip().length();
    return static_cast<float>(loop_ && length > 0.0 ? std::fmod(at, length) : std::min(at, length));
  }

 private:
  // Declared before channel_, which is acquired from it, and before sound_, so that it is released
  // last and the mixer is still open when the sound goes.
  std::shared_ptr<SdlMixerAudioBackend::Device> device_;
  int channel_;
  std::shared_ptr<const DeviceSound> sound_;
  Uint64 startedAt_ = 0;
  float speed_ = 1.0f;
  bool loop_ = false;
};

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend(std::shared_ptr<Device> device) : device_(std::move(device)) {}

std::shared_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string* error) {
  if (auto live = openBackend().lock()) return live;
  if (!mixer().load(error)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (mixer().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = SDL_GetError();
    // No Device exists yet to undo the initialisation in its destructor, so it is undone here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto device = std::make_shared<Device>();
  // The device may run at other settings than those requested, so conversions use what the mixer
  // reports.
  mixer().QuerySpec(&device->frequency, &device->format, &device->channels);
  // The mixer opens with some channels already allocated. Starting from none matches the empty
  // channelInUse, and acquireChannel adds them as voices need them.
  mixer().AllocateChannels(0);
  auto backend = std::make_shared<SdlMixerAudioBackend>(std::move(device));
  openBackend() = backend;
  return backend;
}

std::unique_ptr<AudioVoice> SdlMixerAudioBackend::createVoice() { return std::make_unique<MixerVoice>(device_); }

int SdlMixerAudioBackend::deviceFrequency() const { return device_->frequency; }

int SdlMixerAudioBackend::deviceChannels() const { return device_->channels; }

// Never returns null: when the device can't be opened, the caller gets the silent backend and a
// warning with the reason.
std::shared_ptr<AudioBackend> openAudioOutput() {
  std::string error;
  if (auto mixer = SdlMixerAudioBackend::open(&error)) {
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::log("Audio: SDL_mixer on " + std::string(driver ? driver : "?") + " at " +
             std::to_string(mixer->deviceFrequency()) + " Hz");
    return mixer;
  }
  Log::warning("Audio: no audio device could be opened (" + error + "); playing silently");
  return std::make_shared<SilentAudioBackend>();
}

}  // namespace engine
