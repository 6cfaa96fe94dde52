/*
 * Exercises the audio controller in a headless world whose single scene object is built from the
 * JSON below, then reads the results back from the AudioSource components on that object. The
 * fixture loads the scene in its constructor. Tests start music or effects through the controller,
 * move game time with advance() or frames(), and look at the first source for music and at the
 * remaining ones for effects. Expected names, volumes and lengths follow from the entries of
 * Scene, so a change there has to be carried into the tests. After a world restart load() must run
 * again before the controller is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"
#include "game/audio/AudioController.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using Velquiz::AudioController;
using Velquiz::DataManager;

// Shipped clips, so the lengths are the files' own.
constexpr const char* Scene = R"({"objects": [{"name": "Audio", "components": [{"type": "AudioController", "fields": {
  "_sounds": [
    {"clip": "click", "volume": 0.5},
    {"name": "shared", "clip": "answer_correct", "volume": 1},
    {"name": "shared", "clip": "break", "volume": 1},
    {"name": "both", "clip": "click", "volume": 1},
    {"name": "lost", "clip": "no_such_clip", "volume": 1}
  ],
  "_music": [
    {"name": "music menu", "clip": "music_menu", "volume": 0.6},
    {"name": "music 01", "clip": "music_01", "volume": 0.7},
    {"name": "music 02", "clip": "music_02", "volume": 0.7},
    {"name": "letsplay", "clip": "letsplay", "volume": 0.9},
    {"name": "answer_wrong", "clip": "answer_wrong", "volume": 0.9},
    {"name": "both", "clip": "letsplay", "volume": 1},
    {"name": "music 02", "clip": "break", "volume": 0.1},
    {"clip": "music_03", "volume": 0.8}
  ]}}]}]})";

// Precondition: the clip loads, since the result is dereferenced. The entry with the missing file
// is therefore compared with a literal 0 instead.
float lengthOf(const char* clip) { return AudioClip::Load(clip)->length(); }

class AudioControllerTest : public testing_support::HeadlessWorldTest {
 protected:
  AudioControllerTest() { load(); }

  // Fetches the controller anew as well as loading the scene, so that after restartWorld() the
  // tests don't go on with a pointer into the earlier world.
  void load() {
    world().LoadSceneFromJson(nlohmann::json::parse(Scene), "audio test");
    audio = AudioController::instance();
  }

  // The music channel is the controller's first source; the effect pool follows.
  AudioSource& music() const { return *audio->gameObject().GetComponents<AudioSource>().front(); }
  // Returns a snapshot in component order: a source added by a later PlaySound() is not in a
  // vector taken before it, so the tests call this again after playing.
  std::vector<engine::Ref<AudioSource>> pool() const {
    auto all = audio->gameObject().GetComponents<AudioSource>();
    all.erase(all.begin());
    return all;
  }
  // A channel without a clip gives an empty string, so a comparison with a piece's name fails
  // cleanly instead of dereferencing null.
  std::string musicClip() const { return music().clip() ? music().clip()->name() : ""; }

  AudioController* audio = nullptr;
};

TEST_F(AudioControllerTest, ClipLengthsAreLookedUpAmongSoundsFirstThenMusic) {
  struct Case {
    const char* identifier;
    float length;
  };
  const Case cases[] = {
      {"click", lengthOf("click")},            // unnamed entry, registered under its clip's name
      {"shared", lengthOf("answer_correct")},  // first entry of a duplicate name wins
      {"both", lengthOf("click")},             // sounds before music
      {"letsplay", lengthOf("letsplay")},      // music only
      {"music 02", lengthOf("music_02")},      // first music entry of a name
      {"music_03", lengthOf("music_03")},      // unnamed music entry
      {"lost", 0.0f},                          // its file is missing
      {"nothing", 0.0f},                       // registered nowhere
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(audio->GetClipLengt(c.identifier), c.length) << c.identifier;
  // The table compares the controller with the same loader it relies on, so two wrong lengths
  // could agree. This bound is a fixed number: 2.75 to 3.25 seconds.
  EXPECT_NEAR(audio->GetClipLengt("letsplay"), 3.0f, 0.25f);
}

TEST_F(AudioControllerTest, DuplicateSoundIdentifierIsLoggedOnce) {
  // Scene repeats "shared" among the sounds and "music 02" among the music, and has "both" in the
  // two lists. A count of one shows that the latter two don't add this message.
  EXPECT_EQ(log.countContaining("### [AudioController]: Duplicate sound clip identifiers!"), 1u);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "### [AudioController]: Duplicate sound clip identifiers!"));
}

TEST_F(AudioControllerTest, RunningPieceIsNotRestarted) {
  audio->PlayMusic("music 01", true);
  EXPECT_EQ(musicClip(), "music_01");
  EXPECT_FLOAT_EQ(music().volume(), 0.7f);
  EXPECT_TRUE(music().loop());
  advance(1.0);
  audio->PlayMusic("music 01", true);
  // The second request came after one second of play. A restart would have put the position back
  // to 0, so a time near 1 means that the request was ignored.
  EXPECT_NEAR(music().time(), 1.0f, 0.02f);
  audio->PlayMusic("music 02", true);
  // Scene has two entries called "music 02"; the first one wins, hence the clip music_02 and not
  // break.
  EXPECT_EQ(musicClip(), "music_02");
  EXPECT_NEAR(music().time(), 0.0f, 0.001f);
  EXPECT_EQ(audio->lastMusicPlayed(), "music 02");
}

TEST_F(AudioControllerTest, JingleEndsByItselfAndCanThenStartAgain) {
  const float wrong = lengthOf("answer_wrong");
  audio->PlayMusic("answer_wrong", false);
  // Stops 0.1 s before the end. The repeated request is made there, and the next 0.15 s go 0.05 s
  // past the end. Had that request restarted the jingle, it would still be playing at that point.
  advance(wrong - 0.1);
  EXPECT_TRUE(music().isPlaying());
  audio->PlayMusic("answer_wrong", false);  // still running: left alone
  advance(0.15);
  EXPECT_FALSE(music().isPlaying());
  audio->PlayMusic("answer_wrong", false);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_NEAR(music().time(), 0.0f, 0.001f);
}

TEST_F(AudioControllerTest, EmptyNameStopsTheMusicAndKeepsTheLastPiece) {
  audio->PlayMusic("music 01", true);
  audio->PlayMusic("", true);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(audio->lastMusicPlayed(), "music 01");
  // The name equals the last piece played, yet it starts again: a request is ignored for a running
  // piece, not merely for a repeated name.
  audio->PlayMusic("music 01", true);
  EXPECT_TRUE(music().isPlaying());
}

TEST_F(AudioControllerTest, UnknownPieceLeavesTheChannelSilent) {
  audio->PlayMusic("music 01", true);
  audio->PlayMusic("no such piece", true);
  EXPECT_FALSE(music().isPlaying());
  // An unknown name doesn't leave the previous piece in place: the clip is dropped and the volume
  // goes to 0, although the name is still recorded as the last one played.
  EXPECT_FALSE(music().clip());
  EXPECT_EQ(music().volume(), 0.0f);
  EXPECT_EQ(audio->lastMusicPlayed(), "no such piece");
}

TEST_F(AudioControllerTest, MusicOffBlocksPiecesAndTurningItOnResumesTheLastOneLooping) {
  audio->PlayMusic("answer_wrong", false);
  audio->setIsMusicAllowed(false);
  EXPECT_FALSE(music().isPlaying());

  log.clear();
  audio->PlayMusic("music 02", true);
  EXPECT_TRUE(log.contains(engine::LogLevel::Log, "Music is not allowed"));
  EXPECT_FALSE(music().isPlaying());
  // The refused request must not replace the remembered piece, because that name decides what
  // turning music back on starts.
  EXPECT_EQ(audio->lastMusicPlayed(), "answer_wrong");

  audio->setIsMusicAllowed(true);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(musicClip(), "answer_wrong");
  // The piece was first started with loop false, so looping here comes from the resume and not
  // from the original request.
  EXPECT_TRUE(music().loop());
}

TEST_F(AudioControllerTest, TurningMusicOnWithNothingPlayedBeforeStaysSilent) {
  audio->setIsMusicAllowed(false);
  audio->setIsMusicAllowed(true);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_TRUE(audio->lastMusicPlayed().empty());
}

TEST_F(AudioControllerTest, SwitchesDefaultToOnAndAreKeptInTheDataStore) {
  EXPECT_TRUE(audio->isMusicAllowed());
  EXPECT_TRUE(audio->isSoundAllowed());
  audio->setIsSoundAllowed(false);
  audio->setIsMusicAllowed(false);
  // The default passed in is the opposite of the stored value, so a key that was not written would
  // read as true and fail the check.
  EXPECT_FALSE(DataManager::instance().GetBool("isSound", true));
  EXPECT_FALSE(DataManager::instance().GetBool("isMusic", true));
  // The switch is stored as an integer under a key with the prefix "bool_". The default -1 tells a
  // missing key from a stored 0.
  EXPECT_EQ(DataManager::instance().GetInt("bool_isSound", -1), 0);

  DataManager::Dispose();  // as after a restart: read back from the file
  restartWorld();
  load();
  EXPECT_FALSE(audio->isSoundAllowed());
  EXPECT_FALSE(audio->isMusicAllowed());
  audio->PlayMusic("music menu", true);
  EXPECT_FALSE(music().isPlaying());
}

TEST_F(AudioControllerTest, SoundsOffIgnoresNewSoundsButLetsPlayingOnesFinish) {
  audio->PlaySound("click");
  ASSERT_EQ(pool().size(), 1u);
  auto first = pool().front();
  EXPECT_TRUE(first->isPlaying());
  EXPECT_FLOAT_EQ(first->volume(), 0.5f);

  audio->setIsSoundAllowed(false);
  EXPECT_TRUE(first->isPlaying());
  // Lets the click run out and also passes the 50 ms window for repeats. With sounds on, the next
  // click would reuse the free channel and "break" would open a second one, so a pool of one idle
  // channel shows that both were refused.
  advance(0.2);
  audio->PlaySound("click");
  audio->PlaySound(AudioClip::Load("break"), 1.0f, 1.0f);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_EQ(pool().size(), 1u);
}

TEST_F(AudioControllerTest, UnregisteredOrMissingSoundIsIgnored) {
  audio->PlaySound("nothing");
  // "lost" is registered but its file is missing, while "nothing" has no entry. Neither may create
  // a source.
  audio->PlaySound("lost");
  audio->PlaySound(nullptr, 1.0f, 1.0f);
  EXPECT_TRUE(pool().empty());
}

TEST_F(AudioControllerTest, SameClipWithinFiftyMillisecondsStartsOnce) {
  // Five seconds outlast the test, so no channel becomes free and the pool size counts the sounds
  // that really started.
  const auto clip = AudioClip::CreateSilent("long", 5.0f);
  audio->PlaySound(clip, 1.0f, 1.0f);
  frames(3);  // 0.05 s of game time
  audio->PlaySound(clip, 1.0f, 1.0f);
  EXPECT_EQ(pool().size(), 1u);
  // A fourth frame makes about 0.067 s since the first start. At exactly 0.05 s the repeat was
  // still held back.
  frames(1);
  audio->PlaySound(clip, 1.0f, 1.0f);
  EXPECT_EQ(pool().size(), 2u);
  // Another clip is not held back by the first.
  audio->PlaySound(AudioClip::CreateSilent("other", 5.0f), 2.0f, 0.3f);
  ASSERT_EQ(pool().size(), 3u);
  // The second argument of PlaySound() is the pitch and the third the volume.
  EXPECT_EQ(pool().back()->pitch(), 2.0f);
  EXPECT_FLOAT_EQ(pool().back()->volume(), 0.3f);
}

TEST_F(AudioControllerTest, FreeChannelsAreReusedBeforeTheLimit) {
  audio->PlaySound(AudioClip::CreateSilent("a", 0.5f), 1.0f, 1.0f);
  audio->PlaySound(AudioClip::CreateSilent("b", 5.0f), 1.0f, 1.0f);
  // After one second "a" (0.5 s) is over and "b" (5 s) is still running, so "c" goes into slot 0
  // and the pool stays at two.
  advance(1.0);
  audio->PlaySound(AudioClip::CreateSilent("c", 5.0f), 1.0f, 1.0f);
  ASSERT_EQ(pool().size(), 2u);
  EXPECT_EQ(pool()[0]->clip()->name(), "c");
  EXPECT_EQ(pool()[1]->clip()->name(), "b");
}

TEST_F(AudioControllerTest, SeventeenthSimultaneousSoundTakesTheSixteenthChannel) {
  std::vector<engine::AudioClipPtr> clips;
  for (int i = 0; i < 17; ++i)
    clips.push_back(AudioClip::CreateSilent(std::string("s").append(std::to_string(i)), 5.0f));
  // The clips are 17 separate ones, so the 50 ms rule for repeats doesn't drop any of them
  // although they start in the same frame. s0 to s15 fill the channels, then s16 replaces s15 at
  // index 15.
  for (const auto& clip : clips) audio->PlaySound(clip, 1.0f, 1.0f);
  const auto channels = pool();
  ASSERT_EQ(channels.size(), 16u);
  EXPECT_EQ(channels[14]->clip()->name(), "s14");
  EXPECT_EQ(channels[15]->clip()->name(), "s16");
  EXPECT_TRUE(channels[15]->isPlaying());

  // From then on the last channel serves every sound, even with the others free.
  advance(6.0);
  audio->PlaySound(AudioClip::CreateSilent("late", 5.0f), 1.0f, 1.0f);
  EXPECT_EQ(pool().size(), 16u);
  EXPECT_EQ(pool()[15]->clip()->name(), "late");
  EXPECT_FALSE(pool()[0]->isPlaying());
}

TEST_F(AudioControllerTest, ControlsBoundByNameReachPlaySound) {
  // The object and the method are both found by their text, so renaming either breaks such
  // bindings without a compile error.
  EXPECT_TRUE(world().SendMessage("Audio", "PlaySound", "click"));
  ASSERT_EQ(pool().size(), 1u);
  EXPECT_EQ(pool().front()->clip()->name(), "click");
}

TEST_F(AudioControllerTest, SecondControllerGoesAwayAndTheFirstKeepsItsClips) {
  auto other = world().CreateGameObject("Other Audio");
  other->AddComponent<AudioController>();
  // The extra controller is removed by the time a frame has run; the reference then tests false.
  frames(1);
  EXPECT_FALSE(other);
  EXPECT_EQ(AudioController::instance(), audio);
  // Removing the second controller must not take the clip table of the first with it.
  EXPECT_GT(audio->GetClipLengt("letsplay"), 0.0f);
}

}  // namespace
