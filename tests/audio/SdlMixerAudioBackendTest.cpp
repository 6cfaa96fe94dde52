/*
 * Runs the SDL_mixer backend without real sound hardware and checks the fallback to silence, the
 * separate channels of its voices, and the reading of samples on first play. The driver is chosen
 * through an environment variable, so a test must set it before opening the backend.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/HeadlessWorld.h"

namespace {

// SDL's dummy driver stands in for a device; a driver that does not exist for none at all.
class SdlMixerAudioBackendTest : public ::testing::Test {
 protected:
  SdlMixerAudioBackendTest() { engine::Log::setStderrEnabled(false); }
  // The variable belongs to the whole process, so it is removed again to leave later tests with
  // SDL's own choice of driver.
  ~SdlMixerAudioBackendTest() override {
    ::unsetenv("SDL_AUDIODRIVER");
    engine::Log::setStderrEnabled(true);
  }
  static void useDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }

  engine::LogCapture log;
};

TEST_F(SdlMixerAudioBackendTest, NoDeviceFallsBackToSilentWithALogLine) {
  useDriver("no-such-driver");
  auto backend = engine::openAudioOutput();
  ASSERT_TRUE(backend);
  // Failing to open a device is not an error for the caller: it gets a working backend of another
  // kind, and the log holds the reason.
  EXPECT_EQ(backend->name(), "silent");
  EXPECT_EQ(log.countContaining("Audio: no audio device could be opened ("), 1u);
  // The silent stand-in still plays by the clock.
  auto voice = backend->createVoice();
  voice->play(engine::AudioClip::CreateSilent("tone", 1.0f), 1.0f, 1.0f, false);
  EXPECT_TRUE(voice->isPlaying());
}

TEST_F(SdlMixerAudioBackendTest, OpenDeviceGivesEachVoiceAChannelThatPlaysAndStops) {
  useDriver("dummy");
  std::string error;
  auto mixer = engine::SdlMixerAudioBackend::open(&error);
  ASSERT_TRUE(mixer) << error;
  // A second open while the first backend is held returns the same object.
  EXPECT_EQ(engine::SdlMixerAudioBackend::open(), mixer);  // one device while it is open
  EXPECT_GT(mixer->deviceFrequency(), 0);

  auto music = mixer->createVoice();
  auto effect = mixer->createVoice();
  music->play(engine::AudioClip::CreateSilent("long", 30.0f), 0.5f, 1.0f, true);
  effect->play(engine::AudioClip::CreateSilent("short", 5.0f), 1.0f, 2.0f, false);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(effect->isPlaying());
  // Stopping one voice must leave the other running, which shows that they do not share a channel.
  effect->stop();
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  // Playing a null clip stops what the voice was playing, even a looping clip.
  music->play(nullptr, 1.0f, 1.0f, false);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(SdlMixerAudioBackendTest, OpenedDeviceIsReportedInTheLog) {
  useDriver("dummy");
  auto backend = engine::openAudioOutput();
  EXPECT_EQ(backend->name(), "SDL_mixer");
  EXPECT_EQ(log.countContaining("Audio: SDL_mixer on dummy at "), 1u);
}

TEST_F(SdlMixerAudioBackendTest, FirstPlayReadsAClipsSamplesOnceAndAnUnreadableClipStaysSilent) {
  useDriver("dummy");
  testing_support::TempFolder assets;
  std::filesystem::create_directories(assets.path() / "audio");
  // 8000 mono samples at 8000 Hz make one second. Both files start out valid, so that both clips
  // can be loaded by name.
  const auto bytes = engine::encodeWav({8000, 1, std::vector<std::int16_t>(8000, 1000)});
  for (const char* name : {"tone", "spoilt"})
    std::ofstream(assets.path() / "audio" / (std::string(name) + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::Resources::setRoot(assets.path());
  auto tone = engine::AudioClip::Load("tone");
  auto spoilt = engine::AudioClip::Load("spoilt");
  // The root is put back before anything is played, so the first play has to find each file
  // without searching the asset folder again.
  engine::Resources::resetRoot();
  ASSERT_TRUE(tone && spoilt);

  std::string error;
  auto mixer = engine::SdlMixerAudioBackend::open(&error);
  ASSERT_TRUE(mixer) << error;
  auto voice = mixer->createVoice();
  // Loading a clip leaves its samples unread; they are fetched by the first play.
  EXPECT_FALSE(tone->samplesLoaded());
  voice->play(tone, 1.0f, 1.0f, false);
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_TRUE(tone->samplesLoaded());
  // Read once: later plays, pitched ones too, need the file no more.
  std::filesystem::remove(assets.path() / "audio" / "tone.wav");
  voice->play(tone, 1.0f, 1.5f, false);
  EXPECT_TRUE(voice->isPlaying());

  // The file is spoilt after loading but before its first play. It keeps the RIFF and WAVE marks,
  // but the four bytes after them are too few for a chunk header, so no format chunk is found.
  std::ofstream(assets.path() / "audio" / "spoilt.wav") << "RIFF....WAVEjunk";
  voice->play(spoilt, 1.0f, 1.0f, false);
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_EQ(log.countContaining("Audio clip audio/spoilt.wav could not be read: no format chunk"), 1u);
}

}  // namespace
