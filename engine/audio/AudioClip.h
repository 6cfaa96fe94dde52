#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
// Clips are shared, immutable assets; a missing clip is null.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Decoded sound: signed 16-bit samples interleaved by channel, with their rate.
class AudioClip {
 public:
  // A clip of the WAV file "audio/<name>.wav" under the assets root (a name that already
  // ends in ".wav" is taken as it is). Loaded once and shared while in use; a missing or
  // unreadable file is null, with a warning.
  static AudioClipPtr Load(std::string_view name);
  // A clip made in code.
  static AudioClipPtr Create(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
  // A clip of `seconds` of silence (mono): stands in for a clip whose length is all that matters.
  static AudioClipPtr CreateSilent(std::string name, float seconds, int frequency = 22050);

  // The asset name: the file name without folder and extension.
  const std::string& name() const { return name_; }
  // Seconds at normal pitch.
  float length() const;
  // Frames (one sample per channel).
  int samples() const;
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  std::span<const std::int16_t> data() const { return data_; }

 private:
  AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);

  std::string name_;
  std::vector<std::int16_t> data_;
  int channels_;
  int frequency_;
};

}  // namespace engine
