/*
 * Turns RIFF/WAVE bytes into interleaved 16-bit samples and back. Reading walks the chunks up to
 * the data chunk, noting the format on the way, and checks the format's values only once the walk
 * is over. Decoding starts from that same header reader, then copies or converts the samples.
 * Encoding writes a fixed 44-byte header and the samples after it.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Reads byte by byte, so neither the host's byte order nor alignment matters. The span is indexed
// unchecked: the caller makes sure that four bytes exist from `at`.
std::uint32_t le32(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t le16(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(b[at]) | static_cast<std::uint16_t>(b[at + 1]) << 8);
}

bool tagIs(std::span<const std::byte> b, std::size_t at, const char (&tag)[5]) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

template <typename Result>
std::optional<Result> fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

std::int16_t toInt16(std::span<const std::byte> b, std::size_t at, int bits, bool isFloat) {
  if (isFloat) {
    float value = std::bit_cast<float>(le32(b, at));
    // NaN and infinities become silence, because clamp would let a NaN through to lround.
    if (!std::isfinite(value)) value = 0.0f;
    // Scaling by 32767 keeps both ends within 16 bits: 1.0 gives 32767, -1.0 gives -32767 and 0.5
    // gives 16384.
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
  }
  switch (bits) {
    case 8:  // unsigned, centred on 128
      // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      return static_cast<std::int16_t>((static_cast<int>(b[at]) - 128) * 256);
    case 16: return static_cast<std::int16_t>(le16(b, at));
    // Skips the lowest byte and keeps the upper 16 bits, so 0x123456 becomes 0x1234; the 32-bit
    // case skips two bytes in the same way.
    case 24: return static_cast<std::int16_t>(le16(b, at + 1));
    default:  // 32
      return static_cast<std::int16_t>(le16(b, at + 2));
  }
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int frequency = 0;
  int bits = 0;
  int blockAlign = 0;
};

}  // namespace

std::optional<WavHeader> readWavHeader(std::span<const std::byte> start, std::uint64_t fileSize, std::string* error) {
  // With fileSize never below start.size(), the subtraction at the data chunk can't wrap, since
  // the loop keeps body within start.
  fileSize = std::max<std::uint64_t>(fileSize, start.size());
  if (start.size() < 12 || !tagIs(start, 0, "RIFF") || !tagIs(start, 8, "WAVE"))
    return fail<WavHeader>(error, "not a RIFF/WAVE file");

  std::optional<Format> format;
  std::size_t dataOffset = 0;
  std::uint64_t dataBytes = 0;
  bool haveData = false;
  std::size_t at = 12;
  while (at + 8 <= start.size()) {
    const std::uint32_t size = le32(start, at + 4);
    const std::size_t body = at + 8;
    if (tagIs(start, at, "fmt ")) {
      // Only what was read: the fields are looked at here.
      const std::size_t available = std::min<std::size_t>(size, start.size() - body);
      if (available < 16) return fail<WavHeader>(error, "format chunk too short");
      Format f;
      f.tag = le16(start, body);
      f.channels = le16(start, body + 2);
      // Capped before the cast, as a stored rate may exceed what an int holds.
      f.frequency = static_cast<int>(std::min<std::uint32_t>(le32(start, body + 4), 1'000'000));
      f.blockAlign = le16(start, body + 12);
      f.bits = le16(start, body + 14);
      if (f.tag == FormatExtensible) {
        if (available < 26) return fail<WavHeader>(error, "extensible format chunk too short");
        // The tag found here replaces the extensible marker and goes through the same checks as a
        // plain one.
        f.tag = le16(start, body + 24);  // first two bytes of the sub-format GUID
      }
      format = f;
    } else if (tagIs(start, at, "data")) {
      // What the file holds, read or not.
      dataOffset = body;
      dataBytes = std::min<std::uint64_t>(size, fileSize - body);
      haveData = true;
      // The walk ends here, so a format chunk counts only when it comes before the data.
      break;
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1u);
    if (at < body) break;  // size overflow
  }

  if (!format) return fail<WavHeader>(error, "no format chunk");
  if (!haveData) return fail<WavHeader>(error, "no data chunk");
  const Format& f = *format;
  const bool isFloat = f.tag == FormatFloat;
  if (f.tag != FormatPcm && !isFloat) return fail<WavHeader>(error, "unsupported sample format");
  if (isFloat ? f.bits != 32 : (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32))
    return fail<WavHeader>(error, "unsupported sample size");
  if (f.channels < 1 || f.channels > 8) return fail<WavHeader>(error, "unsupported channel count");
  if (f.frequency < 1) return fail<WavHeader>(error, "no sample rate");
  // For 24-bit stereo the block must be 3 * 2 = 6 bytes. Passing this check also means blockAlign
  // is at least 1, which the division below relies on.
  if (f.blockAlign != f.bits / 8 * f.channels) return fail<WavHeader>(error, "inconsistent block size");

  WavHeader header;
  header.frequency = f.frequency;
  header.channels = f.channels;
  header.bits = f.bits;
  header.isFloat = isFloat;
  // Rounds down, so an incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
  header.frames = static_cast<std::size_t>(dataBytes / static_cast<std::uint64_t>(f.blockAlign));
  header.dataOffset = dataOffset;
  return header;
}

std::optional<WavHeader> readWavHeader(std::span<const std::byte> bytes, std::string* error) {
  return readWavHeader(bytes, bytes.size(), error);
}

std::optional<WavData> decodeWav(std::span<const std::byte> bytes, std::string* error) {
  const auto header = readWavHeader(bytes, error);
  if (!header) return std::nullopt;
  const int bytesPerSample = header->bits / 8;
  const auto channels = static_cast<std::size_t>(header->channels);

  WavData out;
  out.frequency = header->frequency;
  out.channels = header->channels;
  const std::size_t count = header->frames * channels;
  out.samples.resize(count);
  if (count == 0) return out;  // an empty data chunk: no buffers to copy between
  // Stays within bytes, because the frame count came from the bytes present and not from the size
  // the chunk claims.
  const auto data = bytes.subspan(header->dataOffset, count * static_cast<std::size_t>(bytesPerSample));
  // Here the stored samples already have the layout of int16_t in memory, so one copy replaces the
  // conversion loop.
  if (header->bits == 16 && std::endian::native == std::endian::little) {
    std::memcpy(out.samples.data(), data.data(), count * sizeof(std::int16_t));
  } else {
    for (std::size_t i = 0; i < count; ++i)
      out.samples[i] = toInt16(data, i * static_cast<std::size_t>(bytesPerSample), header->bits, header->isFloat);
  }
  return out;
}

std::vector<std::byte> encodeWav(const WavData& data) {
  std::vector<std::byte> out;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFFu));
  };
  auto put16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::byte>(v & 0xFFu));
    out.push_back(static_cast<std::byte>(v >> 8));
  };
  auto tag = [&](const char(&t)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(t[i]));
  };
  const auto channels = static_cast<std::uint16_t>(data.channels);
  const auto dataBytes = static_cast<std::uint32_t>(data.samples.size() * 2);
  out.reserve(44 + dataBytes);
  tag("RIFF");
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
  // Three stereo frames are 12 bytes of data and give 48.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(FormatPcm);
  put16(channels);
  put32(static_cast<std::uint32_t>(data.frequency));
  // Bytes per second, with two bytes to a sample: 44100 Hz stereo gives 176400.
  put32(static_cast<std::uint32_t>(data.frequency) * channels * 2);
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  tag("data");
  put32(dataBytes);
  for (std::int16_t s : data.samples) put16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
