#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace {

using engine::decodeWav;
using engine::WavData;

// A WAV file with a format chunk of the given fields and `data` as its data chunk.
std::vector<std::byte> wavBytes(std::uint16_t tag, int channels, int rate, int bits,
                                const std::vector<std::uint8_t>& data, bool extensible = false,
                                std::uint32_t claimedDataSize = 0) {
  std::vector<std::uint8_t> out;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag4 = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const auto block = static_cast<std::uint16_t>(channels * bits / 8);
  tag4("RIFF");
  put32(0);  // readers do not rely on the RIFF size
  tag4("WAVE");
  tag4("LIST");  // an unrelated chunk of odd size, padded
  put32(3);
  out.insert(out.end(), {1, 2, 3, 0});
  tag4("fmt ");
  put32(extensible ? 40 : 16);
  put16(extensible ? 0xFFFE : tag);
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate) * block);
  put16(block);
  put16(static_cast<std::uint16_t>(bits));
  if (extensible) {
    put16(22);
    put16(static_cast<std::uint16_t>(bits));
    put32(0);
    put16(tag);
    for (int i = 0; i < 14; ++i) out.push_back(0);
  }
  tag4("data");
  put32(claimedDataSize ? claimedDataSize : static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  std::vector<std::byte> bytes(out.size());
  std::memcpy(bytes.data(), out.data(), out.size());
  return bytes;
}

TEST(WavFile, EncodedSamplesDecodeToTheSameValues) {
  const WavData original{22050, 2, {0, 1, -1, 32767, -32768, 1234}};
  auto decoded = decodeWav(engine::encodeWav(original));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->frequency, 22050);
  EXPECT_EQ(decoded->channels, 2);
  EXPECT_EQ(decoded->samples, original.samples);
  EXPECT_EQ(decoded->frames(), 3);
}

struct FormatCase {
  const char* label;
  std::uint16_t tag;
  int bits;
  bool extensible;
  std::vector<std::uint8_t> data;  // one mono sample
  std::int16_t expected;
};

TEST(WavFile, SampleFormatsConvertToSigned16Bit) {
  const std::vector<FormatCase> cases = {
      {"8-bit unsigned, above centre", 1, 8, false, {0xC0}, 64 * 256},
      {"8-bit unsigned, lowest", 1, 8, false, {0x00}, -32768},
      {"24-bit keeps the top 16 bits", 1, 24, false, {0xFF, 0x34, 0x12}, 0x1234},
      {"32-bit keeps the top 16 bits", 1, 32, false, {0xFF, 0xFF, 0x00, 0x80}, -32768},
      {"float half scale", 3, 32, false, {0x00, 0x00, 0x00, 0x3F}, 16384},
      {"float beyond full scale is clipped", 3, 32, false, {0x00, 0x00, 0x00, 0x40}, 32767},
      {"extensible PCM", 1, 16, true, {0x34, 0x12}, 0x1234},
  };
  for (const auto& c : cases) {
    auto decoded = decodeWav(wavBytes(c.tag, 1, 8000, c.bits, c.data, c.extensible));
    ASSERT_TRUE(decoded) << c.label;
    ASSERT_EQ(decoded->samples.size(), 1u) << c.label;
    EXPECT_EQ(decoded->samples[0], c.expected) << c.label;
  }
}

TEST(WavFile, DataChunkLongerThanTheFileIsCutToWhatIsThere) {
  const std::vector<std::uint8_t> fourFrames(8, 0);
  auto decoded = decodeWav(wavBytes(1, 1, 8000, 16, fourFrames, false, 0x7FFFFFFF));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->frames(), 4);
}

TEST(WavFile, EmptyDataChunkIsAClipWithoutSamples) {
  // Also a regression input for the sanitizer builds: nothing may be copied from or to nowhere.
  for (int bits : {8, 16}) {
    auto decoded = decodeWav(wavBytes(1, 1, 8000, bits, {}));
    ASSERT_TRUE(decoded) << bits;
    EXPECT_EQ(decoded->frames(), 0) << bits;
    EXPECT_TRUE(decoded->samples.empty()) << bits;
  }
}

TEST(WavFile, UnreadableFilesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> some(4, 0);
  struct Case {
    const char* reason;
    std::vector<std::byte> bytes;
  };
  auto cut = [](std::vector<std::byte> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  const std::vector<Case> cases = {
      {"not a RIFF/WAVE file", {}},
      {"not a RIFF/WAVE file", cut(wavBytes(1, 1, 8000, 16, some), 11)},
      {"no data chunk", cut(wavBytes(1, 1, 8000, 16, some), 48)},
      {"unsupported sample format", wavBytes(2, 1, 8000, 16, some)},
      {"unsupported sample size", wavBytes(1, 1, 8000, 12, some)},
      {"unsupported sample size", wavBytes(3, 1, 8000, 16, some)},
      {"unsupported channel count", wavBytes(1, 0, 8000, 16, some)},
      {"no sample rate", wavBytes(1, 1, 0, 16, some)},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(decodeWav(c.bytes, &reason)) << c.reason;
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace
