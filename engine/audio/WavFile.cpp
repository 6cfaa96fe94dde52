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

std::optional<WavData> fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

std::int16_t toInt16(std::span<const std::byte> b, std::size_t at, int bits, bool isFloat) {
  if (isFloat) {
    float value = std::bit_cast<float>(le32(b, at));
    if (!std::isfinite(value)) value = 0.0f;
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
  }
  switch (bits) {
    case 8:  // unsigned, centred on 128
      return static_cast<std::int16_t>((static_cast<int>(b[at]) - 128) * 256);
    case 16: return static_cast<std::int16_t>(le16(b, at));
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

std::optional<WavData> decodeWav(std::span<const std::byte> bytes, std::string* error) {
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE"))
    return fail(error, "not a RIFF/WAVE file");

  std::optional<Format> format;
  std::span<const std::byte> data;
  bool haveData = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = le32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
    if (tagIs(bytes, at, "fmt ")) {
      if (available < 16) return fail(error, "format chunk too short");
      Format f;
      f.tag = le16(bytes, body);
      f.channels = le16(bytes, body + 2);
      f.frequency = static_cast<int>(std::min<std::uint32_t>(le32(bytes, body + 4), 1'000'000));
      f.blockAlign = le16(bytes, body + 12);
      f.bits = le16(bytes, body + 14);
      if (f.tag == FormatExtensible) {
        if (available < 26) return fail(error, "extensible format chunk too short");
        f.tag = le16(bytes, body + 24);  // first two bytes of the sub-format GUID
      }
      format = f;
    } else if (tagIs(bytes, at, "data")) {
      data = bytes.subspan(body, available);
      haveData = true;
      break;
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1u);
    if (at < body) break;  // size overflow
  }

  if (!format) return fail(error, "no format chunk");
  if (!haveData) return fail(error, "no data chunk");
  const Format& f = *format;
  const bool isFloat = f.tag == FormatFloat;
  if (f.tag != FormatPcm && !isFloat) return fail(error, "unsupported sample format");
  if (isFloat ? f.bits != 32 : (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32))
    return fail(error, "unsupported sample size");
  if (f.channels < 1 || f.channels > 8) return fail(error, "unsupported channel count");
  if (f.frequency < 1) return fail(error, "no sample rate");
  const int bytesPerSample = f.bits / 8;
  if (f.blockAlign != bytesPerSample * f.channels) return fail(error, "inconsistent block size");

  WavData out;
  out.frequency = f.frequency;
  out.channels = f.channels;
  const std::size_t count = data.size() / static_cast<std::size_t>(f.blockAlign) * static_cast<std::size_t>(f.channels);
  out.samples.resize(count);
  if (count == 0) return out;  // an empty data chunk: no buffers to copy between
  if (f.bits == 16 && std::endian::native == std::endian::little) {
    std::memcpy(out.samples.data(), data.data(), count * sizeof(std::int16_t));
  } else {
    for (std::size_t i = 0; i < count; ++i)
      out.samples[i] = toInt16(data, i * static_cast<std::size_t>(bytesPerSample), f.bits, isFloat);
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
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(FormatPcm);
  put16(channels);
  put32(static_cast<std::uint32_t>(data.frequency));
  put32(static_cast<std::uint32_t>(data.frequency) * channels * 2);
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  tag("data");
  put32(dataBytes);
  for (std::int16_t s : data.samples) put16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
