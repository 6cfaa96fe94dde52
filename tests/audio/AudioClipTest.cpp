/*
 * Checks how audio clips are loaded from WAV files: the header is read at Load and gives the
 * length, while the samples are read at the first call of data(). Most tests write a small file
 * into a temporary folder, point the global resource root at it and load the clip by name. Silent
 * playback depends on this split, because it needs the timing but not the samples.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AudioClip;

// Turns off error output while warnings are provoked on purpose. The resource root and the log
// setting are global, so the destructor restores both for the tests that follow.
class AudioClipTest : public ::testing::Test {
 protected:
  AudioClipTest() { engine::Log::setStderrEnabled(false); }
  ~AudioClipTest() override {
    engine::Resources::resetRoot();
    engine::Log::setStderrEnabled(true);
  }

  // Also switches the resource root to the temporary folder, so Load finds the clip afterwards.
  // Writing the same name again replaces the file.
  void writeClip(const std::string& name, const engine::WavData& wav) {
    std::filesystem::create_directories(assets.path() / "audio");
    const auto bytes = engine::encodeWav(wav);
    std::ofstream(assets.path() / "audio" / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    engine::Resources::setRoot(assets.path());
  }

  std::filesystem::path fileOf(const std::string& name) const { return assets.path() / "audio" / (name + ".wav"); }

  testing_support::TempFolder assets;
  engine::LogCapture log;
};

TEST_F(AudioClipTest, LengthComesFromTheFileFramesAndRate) {
  // The samples are interleaved: 24000 values in 2 channels are 12000 frames, and 12000 / 8000 Hz
  // gives 1.5 seconds.
  writeClip("stereo", {8000, 2, std::vector<std::int16_t>(2 * 12000, 0)});
  auto clip = AudioClip::Load("stereo");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->samples(), 12000);
  EXPECT_FLOAT_EQ(clip->length(), 1.5f);
}

TEST_F(AudioClipTest, NameWithExtensionOrFolderLoadsTheSameFile) {
  writeClip("beep", {8000, 1, std::vector<std::int16_t>(800, 0)});
  auto plain = AudioClip::Load("beep");
  EXPECT_EQ(AudioClip::Load("beep.wav"), plain);  // loaded once, shared while in use
  ASSERT_TRUE(plain);
  EXPECT_FLOAT_EQ(plain->length(), 0.1f);
}

TEST_F(AudioClipTest, MissingOrDamagedClipIsNullWithAWarning) {
  writeClip("good", {8000, 1, {0, 0}});
  std::ofstream(assets.path() / "audio" / "damaged.wav") << "RIFF....WAVEjunk";
  EXPECT_FALSE(AudioClip::Load("absent"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Audio clip not found: audio/absent.wav"));
  EXPECT_FALSE(AudioClip::Load("damaged"));
  EXPECT_TRUE(
      log.contains(engine::LogLevel::Warning, "Audio clip audio/damaged.wav could not be read: no format chunk"));
  // This path would lead back to the existing good.wav, so the null result comes from refusing to
  // climb out of the folder, not from a missing file.
  EXPECT_FALSE(AudioClip::Load("../audio/good"));
}

TEST_F(AudioClipTest, ShippedClipsHaveTheirLengths) {
  // Here the clips come from the default root, not from the temporary folder.
  engine::Resources::resetRoot();
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {{"music_menu", 4, 12},     {"music_01", 3, 12},        {"music_02", 3, 12},
                        {"music_03", 3, 12},       {"letsplay", 2.75f, 3.25f}, {"answer_correct", 0.5f, 2},
                        {"answer_wrong", 0.5f, 2}, {"break", 0.5f, 3},         {"click", 0.01f, 0.2f}};
  for (const auto& c : cases) {
    auto clip = AudioClip::Load(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_GE(clip->length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
  }
}

TEST_F(AudioClipTest, SilentPlaybackKeepsTheTimingWithoutReadingTheSamples) {
  writeClip("tone", {8000, 1, std::vector<std::int16_t>(4000, 100)});
  auto clip = AudioClip::Load("tone");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->samplesLoaded());
  // The backend reads the time through the lambda, so the test moves the clock by assigning to
  // this variable. The clip has 4000 frames at 8000 Hz and ends at 0.5 seconds: it still plays at
  // 0.49 and has stopped at 0.51.
  double now = 0.0;
  engine::SilentAudioBackend silent([&now] { return now; });
  auto voice = silent.createVoice();
  voice->play(clip, 1.0f, 1.0f, false);
  now = 0.49;
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_NEAR(voice->time(), 0.49f, 1e-4f);
  now = 0.51;
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_FALSE(clip->samplesLoaded());
}

TEST_F(AudioClipTest, SamplesAreReadOnceAtTheFirstNeed) {
  const std::vector<std::int16_t> samples = {1, -2, 3, -4, 5, -6};
  writeClip("pair", {8000, 2, samples});
  auto clip = AudioClip::Load("pair");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FALSE(clip->samplesLoaded());
  EXPECT_EQ(std::vector<std::int16_t>(clip->data().begin(), clip->data().end()), samples);
  EXPECT_TRUE(clip->samplesLoaded());
  // With the file gone, the second read can only succeed from memory.
  std::filesystem::remove(fileOf("pair"));
  EXPECT_EQ(std::vector<std::int16_t>(clip->data().begin(), clip->data().end()), samples);
}

TEST_F(AudioClipTest, SamplesUnreadableAtTheFirstNeedAreNoneWithOneWarning) {
  struct Case {
    const char* label;
    std::function<void(const std::filesystem::path&)> spoil;
    const char* reason;
  };
  // Each file is spoiled between Load and the first data() call. The "longer" file is a valid WAV,
  // but its 900 frames contradict the 800 found at loading, so it is refused as well.
  const Case cases[] = {
      {"removed", [](const auto& file) { std::filesystem::remove(file); }, "not a RIFF/WAVE file"},
      {"damaged", [](const auto& file) { std::ofstream(file) << "RIFF....WAVEjunk"; }, "no format chunk"},
      {"longer",
       [](const auto& file) {
         const auto bytes = engine::encodeWav({8000, 1, std::vector<std::int16_t>(900, 0)});
         std::ofstream(file, std::ios::binary)
             .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
       },
       "the file changed since it was loaded"},
  };
  for (const auto& c : cases) {
    writeClip(c.label, {8000, 1, std::vector<std::int16_t>(800, 0)});
    auto clip = AudioClip::Load(c.label);
    ASSERT_TRUE(clip) << c.label;
    c.spoil(fileOf(c.label));
    EXPECT_TRUE(clip->data().empty()) << c.label;
    // The repeated call must stay empty without logging again, which the count of 1 below
    // confirms. The label is part of the file name, so each case counts only its own warning.
    EXPECT_TRUE(clip->data().empty()) << c.label;
    EXPECT_FALSE(clip->samplesLoaded()) << c.label;
    EXPECT_FLOAT_EQ(clip->length(), 0.1f) << c.label;  // what the timing was promised
    EXPECT_EQ(log.countContaining("Audio clip audio/" + std::string(c.label) + ".wav could not be read: " + c.reason),
              1u)
        << c.label;
  }
}

TEST_F(AudioClipTest, HeaderBeyondTheFirstBytesReadIsFoundInTheWholeFile) {
  // Tagging tools may put kilobytes of metadata before the format.
  auto bytes = engine::encodeWav({8000, 1, std::vector<std::int16_t>(1600, 0)});
  std::vector<std::byte> list(8 + 10000, std::byte{0});
  // The chunk size is little-endian: bytes 0x10 0x27 0 0 make 0x2710, which is 10000. The 8 bytes
  // are the four letters and this size.
  std::memcpy(list.data(), "LIST\x10\x27\0\0", 8);  // 10000 bytes
  // Offset 12 is just after "RIFF", the file size and "WAVE", so the format chunk now starts 10008
  // bytes later.
  bytes.insert(bytes.begin() + 12, list.begin(), list.end());
  std::filesystem::create_directories(assets.path() / "audio");
  std::ofstream(fileOf("tagged"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::Resources::setRoot(assets.path());
  auto clip = AudioClip::Load("tagged");
  ASSERT_TRUE(clip);
  // 1600 frames / 8000 Hz is 0.2 seconds, and the next check shows that the samples are found
  // behind the extra chunk too.
  EXPECT_FLOAT_EQ(clip->length(), 0.2f);
  EXPECT_EQ(clip->data().size(), 1600u);
}

}  // namespace
