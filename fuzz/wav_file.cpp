// Feeds arbitrary bytes to the WAV reader used for the game's clips.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::as_bytes(std::span(data, size));
  (void)engine::decodeWav(bytes);
  return 0;
}
