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

// What a WAV file's header says about its samples, without reading them.
struct WavHeader {
  int frequency = 0;
  int channels = 0;
  int bits = 0;  // per sample, as stored
  bool isFloat = false;
  std::size_t frames = 0;      // whole frames the data chunk holds (as far as the file goes)
  std::size_t dataOffset = 0;  // where the samples start in the file

  double seconds() const { return static_cast<double>(frames) / static_cast<double>(frequency); }
};

// Reads integer PCM of 8, 16, 24 or 32 bits and 32-bit float (plain or extensible format).
// A data chunk that claims more bytes than the file holds is cut to what is there, as
// writers that stream often leave it. Returns nullopt, with the reason in `error`, for
// anything else.
std::optional<WavData> decodeWav(std::span<const std::byte> bytes, std::string* error = nullptr);

// The header of the same files decodeWav reads, with the same checks: it accepts exactly what
// decodeWav accepts, and gives the same rate, channels and frame count.
std::optional<WavHeader> readWavHeader(std::span<const std::byte> bytes, std::string* error = nullptr);

// The header from the first bytes of a file of `fileSize` bytes (at least `start.size()`). A
// header that goes on past `start` is refused; the whole file may still be readable, so only a
// success here is final.
std::optional<WavHeader> readWavHeader(std::span<const std::byte> start, std::uint64_t fileSize,
                                       std::string* error = nullptr);

// A 16-bit PCM file of the given samples (used by tools and tests).
std::vector<std::byte> encodeWav(const WavData& data);

}  // namespace engine
