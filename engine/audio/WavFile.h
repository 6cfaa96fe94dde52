#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// PCM samples of a RIFF/WAVE file, converted to signed 16-bit and interleaved by channel.
struct WavData {
  int frequency = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // frames x channels

  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// Reads integer PCM of 8, 16, 24 or 32 bits and 32-bit float (plain or extensible format).
// A data chunk that claims more bytes than the file holds is cut to what is there, as
// writers that stream often leave it. Returns nullopt, with the reason in `error`, for
// anything else.
std::optional<WavData> decodeWav(std::span<const std::byte> bytes, std::string* error = nullptr);

// A 16-bit PCM file of the given samples (used by tools and tests).
std::vector<std::byte> encodeWav(const WavData& data);

}  // namespace engine
