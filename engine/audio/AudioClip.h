#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
// Clips are shared, immutable assets; a missing clip is null.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Sound: signed 16-bit samples interleaved by channel, with their rate.
//
// A clip loaded from a file knows its format and length from the file's header alone; the
// samples are read at the first call of data(), which only a backend that makes sound needs
// (the silent backend plays by length). Main thread only for that first call: it reads the file.
class AudioClip {
 public:
  // A clip of the WAV file "audio/<name>.wav" under the assets root (a name that already
  // ends in ".wav" is taken as it is). Loaded once and shared while in use; a missing file or
  // one whose header is unreadable is null, with a warning.
  static AudioClipPtr Load(std::string_view name);
  // A clip made in code.
  static AudioClipPtr Create(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
  // A clip of `seconds` of silence (mono): stands in for a clip whose length is all that matters.
  static AudioClipPtr CreateSilent(std::string name, float seconds, int frequency = 22050);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The asset name: the file name without folder and extension.
  const std::string& name() const { return name_; }
  // Seconds at normal pitch.
  float length() const;
  // Frames (one sample per channel).
  int samples() const { return frames_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // The samples, read from the file at the first call. Samples that turn out unreadable then
  // (the file changed or went) are none, with a warning, and the clip stays without them.
  std::span<const std::int16_t> data() const;
  // Whether the samples are in memory: made in code, or read by data().
  bool samplesLoaded() const;

 private:
  struct Source {
    std::string assetPath;  // "audio/<name>.wav", for messages
    std::filesystem::path file;
  };
  AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
  AudioClip(std::string name, Source source, int frames, int channels, int frequency);

  enum class Samples { Pending, Loaded, Unreadable };
  void readSamples() const;  // with mutex_ held

  std::string name_;
  int frames_;
  int channels_;
  int frequency_;
  Source source_;
  mutable std::mutex mutex_;
  mutable Samples state_;
  mutable std::vector<std::int16_t> data_;
};

}  // namespace engine
