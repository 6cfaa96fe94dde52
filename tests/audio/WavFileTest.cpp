/*
 * Checks the WAV reader and writer against files built byte by byte in memory and against the
 * shipped clips. wavBytes() and withLeadingList() make valid and damaged inputs; decodeWav() reads
 * samples and readWavHeader() just the description. The two readers must agree on what they
 * accept, on the reason for a refusal and on the frame count, since the header may be read from
 * the first bytes of a file alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/resources/Resources.h"

namespace {

using engine::decodeWav;
using engine::readWavHeader;
using engine::WavData;

// A WAV file with a format chunk of the given fields and `data` as its data chunk.
std::vector<std::byte> wavBytes(std::uint16_t tag, int channels, int rate, int bits,
                                const std::vector<std::uint8_t>& data, bool extensible = false,
                                std::uint32_t claimedDataSize = 0) {
  std::vector<std::uint8_t> out;
  // Numbers in a WAV file are little-endian: the lowest byte is written first, whatever the byte
  // order of the machine.
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag4 = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  // Bytes per frame, for instance 2 * 16 / 8 = 4 for 16-bit stereo.
  const auto block = static_cast<std::uint16_t>(channels * bits / 8);
  tag4("RIFF");
  put32(0);  // readers do not rely on the RIFF size
  tag4("WAVE");
  tag4("LIST");  // an unrelated chunk of odd size, padded
  put32(3);
  out.insert(out.end(), {1, 2, 3, 0});
  tag4("fmt ");
  // The plain format chunk has 16 bytes. The extensible one adds 24: a size field of 2 and the 22
  // bytes it announces.
  put32(extensible ? 40 : 16);
  // 0xFFFE marks the extensible layout, in which the real sample format is found further on in the
  // chunk.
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
    // The real tag fills the first two bytes of a 16-byte identifier; the 14 zeros after it
    // complete the length.
    put16(tag);
    for (int i = 0; i < 14; ++i) out.push_back(0);
  }
  tag4("data");
  // A claimed size of 0 stands for the true size, so a false claim has to be nonzero.
  put32(claimedDataSize ? claimedDataSize : static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  std::vector<std::byte> bytes(out.size());
  std::memcpy(bytes.data(), out.data(), out.size());
  return bytes;
}

// A LIST chunk put before everything else, as tagging tools write: `size` is what its header
// claims, `body` how many bytes of it there are.
std::vector<std::byte> withLeadingList(std::vector<std::byte> wav, std::uint32_t size, std::size_t body) {
  std::vector<std::byte> list(8 + body, std::byte{0});
  std::memcpy(list.data(), "LIST", 4);
  for (int i = 0; i < 4; ++i) list[4 + static_cast<std::size_t>(i)] = static_cast<std::byte>(size >> (8 * i));
  // Byte 12 is just after the WAVE mark, where the first chunk begins. The claimed size and the
  // actual body may differ, which allows a chunk that reaches past the end of the file.
  wav.insert(wav.begin() + 12, list.begin(), list.end());
  return wav;
}

std::vector<std::byte> shippedClip(const char* name) {
  const auto file = engine::Resources::resolve(std::string("audio/") + name + ".wav");
  // A missing clip gives an empty result, which the caller must check, since an empty file is also
  // a valid input for the refusal cases.
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::byte> bytes(chars.size());
  std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

TEST(WavFile, EncodedSamplesDecodeToTheSameValues) {
  // The values include both ends of the 16-bit range, where a conversion would overflow first. Six
  // samples in two channels make three frames.
  const WavData original{22050, 2, {0, 1, -1, 32767, -32768, 1234}};
  auto decoded = decodeWav(engine::encodeWav(original));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->frequency, 22050);
  EXPECT_EQ(decoded->channels, 2);
  EXPECT_EQ(decoded->samples, original.samples);
  EXPECT_EQ(decoded->frames(), 3);
}

// One sample in its stored form and the 16-bit value it should become.
struct FormatCase {
  const char* label;
  std::uint16_t tag;
  int bits;
  bool extensible;
  std::vector<std::uint8_t> data;  // one mono sample
  std::int16_t expected;
};

TEST(WavFile, SampleFormatsConvertToSigned16Bit) {
  // 8-bit samples are unsigned with their centre at 128, so 0xC0 gives (192 - 128) * 256 = 16384.
  // The wider integers are little-endian: FF 34 12 is 0x1234FF, whose top 16 bits are 0x1234. The
  // two float patterns are 0.5 and 2.0, and the second is limited to 32767 instead of wrapping
  // round.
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
    // Checked before the element is read, because an empty result would make the index invalid.
    ASSERT_EQ(decoded->samples.size(), 1u) << c.label;
    EXPECT_EQ(decoded->samples[0], c.expected) << c.label;
  }
}

TEST(WavFile, DataChunkLongerThanTheFileIsCutToWhatIsThere) {
  const std::vector<std::uint8_t> fourFrames(8, 0);
  // The header claims about 2 GB, but eight bytes follow. At two bytes per mono frame that leaves
  // four frames, and the file is still accepted.
  auto decoded = decodeWav(wavBytes(1, 1, 8000, 16, fourFrames, false, 0x7FFFFFFF));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->frames(), 4);
}

TEST(WavFile, EmptyDataChunkIsAClipWithoutSamples) {
  // Also a regression input for the sanitizer builds: nothing may be copied from or to nowhere.
  for (int bits : {8, 16}) {
    // An empty data chunk is a valid file with zero frames, unlike a file without any data chunk,
    // which is refused.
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
  // 11 bytes is one short of the RIFF/WAVE signature. 48 bytes is the end of the format chunk: 12
  // for the signature, 12 for the padded LIST chunk and 24 for the format, so the data chunk is
  // gone. A 16-bit size is fine for integers but refused with the float tag, so size and tag are
  // judged together.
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

TEST(WavFile, HeaderAloneAgreesWithTheFullRead) {
  const std::vector<std::uint8_t> some(4, 0);
  struct Case {
    std::string label;
    std::vector<std::byte> bytes;
  };
  auto cut = [](std::vector<std::byte> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  // Stereo 24-bit frames take 6 bytes, so 13 bytes hold two frames and one stray byte that neither
  // reader may count. The LIST chunk of 5001 bytes is followed by a padding byte, hence a body of
  // 5002. A cut at 40 bytes falls in the middle of the format fields.
  std::vector<Case> cases = {
      {"stereo 16-bit", engine::encodeWav({44100, 2, std::vector<std::int16_t>(10, 7)})},
      {"8-bit", wavBytes(1, 1, 8000, 8, {1, 2, 3})},
      {"24-bit with a partial last frame", wavBytes(1, 2, 8000, 24, std::vector<std::uint8_t>(13, 0))},
      {"float", wavBytes(3, 1, 8000, 32, some)},
      {"extensible", wavBytes(1, 1, 8000, 16, some, true)},
      {"empty data chunk", wavBytes(1, 1, 8000, 16, {})},
      {"data chunk claims more than the file", wavBytes(1, 1, 8000, 16, some, false, 0x7FFFFFFF)},
      {"long chunk before the format", withLeadingList(wavBytes(1, 1, 8000, 16, some), 5001, 5002)},
      {"empty", {}},
      {"cut in the format chunk", cut(wavBytes(1, 1, 8000, 16, some), 40)},
      {"no data chunk", cut(wavBytes(1, 1, 8000, 16, some), 48)},
      {"unsupported format", wavBytes(2, 1, 8000, 16, some)},
      {"no channels", wavBytes(1, 0, 8000, 16, some)},
      {"chunk size past the end", withLeadingList(wavBytes(1, 1, 8000, 16, some), 0xFFFFFFF0, 0)},
  };
  for (const char* name : {"music_menu", "music_01", "music_02", "music_03", "letsplay", "answer_correct",
                           "answer_wrong", "break", "click"}) {
    cases.push_back({std::string("shipped ") + name, shippedClip(name)});
    // Without this check a missing clip would pass unnoticed, as both readers refuse empty input
    // for the same reason.
    ASSERT_FALSE(cases.back().bytes.empty()) << name;
  }

  for (const auto& c : cases) {
    std::string headerReason, fullReason;
    const auto header = readWavHeader(c.bytes, &headerReason);
    const auto full = decodeWav(c.bytes, &fullReason);
    // Has to stop the test on a mismatch, because the code below reads both results once one of
    // them is known to exist.
    ASSERT_EQ(header.has_value(), full.has_value()) << c.label << ": " << headerReason << fullReason;
    if (!full) {
      // A refused file must give the same reason from both readers; there are no values to compare
      // after that.
      EXPECT_EQ(headerReason, fullReason) << c.label;
      continue;
    }
    EXPECT_EQ(header->frequency, full->frequency) << c.label;
    EXPECT_EQ(header->channels, full->channels) << c.label;
    EXPECT_EQ(header->frames, static_cast<std::size_t>(full->frames())) << c.label;
    // From the first bytes only: the same header when they hold it, else a refusal.
    const auto start = std::span(c.bytes).first(std::min<std::size_t>(c.bytes.size(), 64));
    // The full size is passed along with the short piece, so the frame count can describe the
    // whole file and not the 64 bytes at hand.
    if (const auto early = readWavHeader(start, c.bytes.size())) {
      EXPECT_EQ(early->frames, header->frames) << c.label;
      EXPECT_EQ(early->frequency, header->frequency) << c.label;
      EXPECT_EQ(early->dataOffset, header->dataOffset) << c.label;
    } else {
      // A refusal is accepted only if the data chunk lies too far in for the first 64 bytes, as it
      // does behind the long LIST chunk.
      EXPECT_GT(header->dataOffset + 8, start.size()) << c.label;
    }
  }
}

TEST(WavFile, HeaderFromTheFirstBytesCountsTheFramesOfTheWholeFile) {
  // 2 * 1000 samples in two channels are 1000 frames, and 1000 / 8000 Hz gives 0.125 s.
  const auto bytes = engine::encodeWav({8000, 2, std::vector<std::int16_t>(2 * 1000, 0)});
  // 44 bytes hold the signature (12), the format chunk (24) and the data chunk's header (8), but
  // no samples. At 40 bytes the data chunk's size field is cut off, so the length cannot be known
  // and the header is refused.
  const auto header = readWavHeader(std::span(bytes).first(44), bytes.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frames, 1000u);
  EXPECT_DOUBLE_EQ(header->seconds(), 0.125);
  EXPECT_FALSE(readWavHeader(std::span(bytes).first(40), bytes.size()));  // data chunk not reached
}

}  // namespace
