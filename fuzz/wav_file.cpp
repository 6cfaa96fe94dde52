// Feeds arbitrary bytes to the WAV reader used for the game's clips: the full read, the header
// read clips are loaded with, and the header read of the first bytes alone. Whatever the input,
// the header reads must agree with the full read on what they accept and on format and length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/audio/WavFile.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

bool sameFormat(const engine::WavHeader& header, const engine::WavData& full) {
  return header.frequency == full.frequency && header.channels == full.channels &&
         header.frames == static_cast<std::size_t>(full.frames());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::as_bytes(std::span(data, size));
  std::string fullReason, headerReason;
  const auto full = engine::decodeWav(bytes, &fullReason);
  const auto header = engine::readWavHeader(bytes, &headerReason);
  require(full.has_value() == header.has_value());
  if (!full) {
    require(fullReason == headerReason);
    return 0;
  }
  require(sameFormat(*header, *full));
  // A header found in the first bytes is the whole file's header.
  for (std::size_t start : {std::size_t{44}, std::size_t{256}, size / 2}) {
    const auto early = engine::readWavHeader(bytes.first(std::min(start, size)), size);
    if (early) require(sameFormat(*early, *full) && early->dataOffset == header->dataOffset);
  }
  return 0;
}
