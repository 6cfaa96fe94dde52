#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AudioClip;

class AudioClipTest : public ::testing::Test {
 protected:
  AudioClipTest() { engine::Log::setStderrEnabled(false); }
  ~AudioClipTest() override {
    engine::Resources::resetRoot();
    engine::Log::setStderrEnabled(true);
  }

  void writeClip(const std::string& name, const engine::WavData& wav) {
    std::filesystem::create_directories(assets.path() / "audio");
    const auto bytes = engine::encodeWav(wav);
    std::ofstream(assets.path() / "audio" / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    engine::Resources::setRoot(assets.path());
  }

  testing_support::TempFolder assets;
  engine::LogCapture log;
};

TEST_F(AudioClipTest, LengthComesFromTheFileFramesAndRate) {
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
  EXPECT_FALSE(AudioClip::Load("../audio/good"));
}

TEST_F(AudioClipTest, ShippedClipsHaveTheirLengths) {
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

}  // namespace
