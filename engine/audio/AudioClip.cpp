#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Loaded clips by file; entries expire when the last user lets go. Main thread only.
std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>>& loaded() {
  static std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> cache;
  return cache;
}

std::vector<std::byte> readFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return {};
  std::vector<std::byte> bytes(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(samples)), channels_(channels), frequency_(frequency) {}

AudioClipPtr AudioClip::Create(std::string name, std::vector<std::int16_t> samples, int channels, int frequency) {
  if (channels < 1 || frequency < 1) return nullptr;
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return AudioClipPtr(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClipPtr AudioClip::CreateSilent(std::string name, float seconds, int frequency) {
  const auto frames = seconds > 0.0f ? static_cast<std::size_t>(seconds * static_cast<float>(frequency) + 0.5f) : 0;
  return Create(std::move(name), std::vector<std::int16_t>(frames, 0), 1, frequency);
}

AudioClipPtr AudioClip::Load(std::string_view name) {
  std::string path = "audio/" + std::string(name);
  if (!path.ends_with(".wav")) path += ".wav";
  const auto file = Resources::resolve(path);
  if (!file) {
    Log::warning("Audio clip not found: " + path);
    return nullptr;
  }
  const std::string key = file->string();
  auto& cache = loaded();
  if (auto it = cache.find(key); it != cache.end())
    if (auto live = it->second.lock()) return live;

  std::string reason;
  auto wav = decodeWav(readFile(*file), &reason);
  if (!wav) {
    Log::warning("Audio clip " + path + " could not be read: " + reason);
    return nullptr;
  }
  auto clip =
      Create(std::filesystem::path(path).stem().string(), std::move(wav->samples), wav->channels, wav->frequency);
  cache[key] = clip;
  return clip;
}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(samples()) / static_cast<double>(frequency_));
}

int AudioClip::samples() const { return static_cast<int>(data_.size()) / channels_; }

}  // namespace engine
