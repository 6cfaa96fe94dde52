/*
 * Checks one AudioSource on a headless world: how long clips play, looping, restarting, value
 * ranges, backend replacement and loading from a scene. The fixture creates the source on an
 * object called "Speaker", and tests set a silent clip of known length, call Play() and advance
 * the clock. Silent clips make the timing exact without any audio device or sound file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/time/Time.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceTest : public testing_support::HeadlessWorldTest {
 protected:
  AudioSourceTest() : source(world().CreateGameObject("Speaker")->AddComponent<AudioSource>()) {}
  // The backend is shared by the whole process, so it is reset here to keep one test's replacement
  // from reaching the next.
  ~AudioSourceTest() override { engine::Audio::setBackend(nullptr); }

  engine::Ref<AudioSource> source;
};

// The sign of the pitch does not affect the duration: a one-second clip lasts 1 / 2 = 0.5 s at
// pitch 2 and at -2, and 1 / 0.5 = 2 s at half pitch.
TEST_F(AudioSourceTest, OneShotPlaysForTheClipLengthDividedByPitch) {
  struct Case {
    float pitch;
    double stillPlayingAt, stoppedAt;
  };
  for (const Case c :
       {Case{1.0f, 0.95, 1.02}, Case{2.0f, 0.45, 0.52}, Case{0.5f, 1.95, 2.02}, Case{-2.0f, 0.45, 0.52}}) {
    source->setClip(AudioClip::CreateSilent("one second", 1.0f));
    source->setPitch(c.pitch);
    source->Play();
    const double start = engine::Time::unscaledTime();
    EXPECT_TRUE(source->isPlaying()) << c.pitch;
    // The clock moves in frames and may overshoot, so each wait is computed from the time already
    // elapsed since Play() and errors do not add up.
    advance(c.stillPlayingAt - (engine::Time::unscaledTime() - start));
    EXPECT_TRUE(source->isPlaying()) << c.pitch;
    advance(c.stoppedAt - (engine::Time::unscaledTime() - start));
    EXPECT_FALSE(source->isPlaying()) << c.pitch;
    // A finished source reports position 0, not the clip's length.
    EXPECT_EQ(source->time(), 0.0f);
  }
}

TEST_F(AudioSourceTest, RealTimeDrivesPlaybackWhateverTheTimeScale) {
  source->setClip(AudioClip::CreateSilent("half", 0.5f));
  // A time scale of 0 freezes game time, as a paused game would, yet the half-second clip still
  // runs out.
  engine::Time::setTimeScale(0.0f);
  source->Play();
  advance(0.6);
  EXPECT_EQ(engine::Time::time(), 0.0f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipPlaysOnAndItsTimeWraps) {
  source->setClip(AudioClip::CreateSilent("loop", 1.0f));
  source->setLoop(true);
  source->Play();
  advance(2.5);
  EXPECT_TRUE(source->isPlaying());
  // After 2.5 s a one-second loop is halfway through its third pass, so the position is 0.5.
  EXPECT_NEAR(source->time(), 0.5f, 0.02f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
  source->setClip(AudioClip::CreateSilent("one second", 1.0f));
  source->Play();
  advance(0.8);
  source->Play();
  // 1.6 s have passed in total, more than the clip's length, so it can only be playing still if
  // the second Play() began again from 0.
  advance(0.8);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.8f, 0.02f);
}

TEST_F(AudioSourceTest, NoClipOrAnEmptyClipDoesNotPlay) {
  source->setClip(AudioClip::CreateSilent("one second", 1.0f));
  source->Play();
  source->setClip(nullptr);
  source->Play();  // stops what was playing
  EXPECT_FALSE(source->isPlaying());
  source->setClip(AudioClip::CreateSilent("empty", 0.0f));
  // Looping is switched on to show that it does not keep a clip of zero length going.
  source->setLoop(true);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotPlayAndDisablingStopsIt) {
  source->setClip(AudioClip::CreateSilent("long", 10.0f));
  source->Play();
  // Deactivating the object is enough to stop the source. The clip lasts ten seconds, so it cannot
  // have ended by itself.
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Can not play a disabled audio source"));
  EXPECT_FALSE(source->isPlaying());
}

// Volume is held between 0 and 1, and pitch is capped at 3; out-of-range values are clamped, not
// rejected.
TEST_F(AudioSourceTest, VolumeAndPitchStayInRange) {
  source->setVolume(1.5f);
  EXPECT_EQ(source->volume(), 1.0f);
  source->setVolume(-1.0f);
  EXPECT_EQ(source->volume(), 0.0f);
  source->setPitch(7.0f);
  EXPECT_EQ(source->pitch(), 3.0f);
}

TEST_F(AudioSourceTest, SourceTakesTheNewBackendAtItsNextPlay) {
  double fakeNow = 100.0;
  engine::Audio::setBackend(std::make_shared<engine::SilentAudioBackend>([&] { return fakeNow; }));
  source->setClip(AudioClip::CreateSilent("one second", 1.0f));
  source->Play();
  advance(5.0);  // the world's clock no longer matters
  EXPECT_TRUE(source->isPlaying());
  // The replacement backend reads this variable as its clock. Moving it from 100 to 101.5 passes
  // the end of the one-second clip, which five seconds of world time did not.
  fakeNow += 1.5;
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SceneValuesFillTheSource) {
  world().LoadSceneFromJson(nlohmann::json::parse(R"({"objects": [{"name": "Box", "components": [
      {"type": "AudioSource", "fields": {"clip": "click", "volume": 0.25, "pitch": 1.5, "loop": true}}]}]})"),
                            "s");
  auto* box = world().findByPath("Box");
  ASSERT_NE(box, nullptr);
  auto loaded = box->GetComponent<AudioSource>();
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->clip());
  EXPECT_EQ(loaded->clip()->name(), "click");
  EXPECT_EQ(loaded->volume(), 0.25f);
  EXPECT_EQ(loaded->pitch(), 1.5f);
  EXPECT_TRUE(loaded->loop());

  // A copied object refers to the same clip as its model and takes over the volume set in the
  // scene.
  auto copy = world().Instantiate(*box)->GetComponent<AudioSource>();
  EXPECT_EQ(copy->clip(), loaded->clip());
  EXPECT_EQ(copy->volume(), 0.25f);
}

}  // namespace
