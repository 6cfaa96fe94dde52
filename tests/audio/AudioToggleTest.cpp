/*
 * Checks that AudioToggle ties a Toggle widget to the music or sound switch of the
 * AudioController. A scene with the controller and two toggles is loaded, and one frame is run so
 * that the bindings can start. From there changes are followed in both directions: from widget to
 * switch and data store, and from the stored switch back to the widget.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioToggle.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::AudioController;
using Velquiz::AudioToggle;
using Velquiz::DataManager;
using Velquiz::SoundType;

// The two bindings give their type in different forms, a number for music and a name for sounds,
// so that both spellings are covered.
constexpr const char* Scene = R"({"objects": [
  {"name": "Audio", "components": [{"type": "AudioController", "fields": {
    "_music": [{"name": "music menu", "clip": "music_menu", "volume": 0.5}]}}]},
  {"name": "Settings", "children": [
    {"name": "Music", "components": [{"type": "Toggle"}, {"type": "AudioToggle", "fields": {"type": 1}}]},
    {"name": "Sounds", "components": [{"type": "Toggle"}, {"type": "AudioToggle", "fields": {"type": "SOUNDS"}}]}
  ]}]})";

class AudioToggleTest : public testing_support::HeadlessWorldTest {
 protected:
  // Not called by the constructor, because one test must write to the data store before the
  // controller and toggles exist.
  void load() { world().LoadSceneFromJson(nlohmann::json::parse(Scene), "toggles"); }
  engine::Toggle& widget(const char* name) {
    return *world().findByPath(std::string("Settings/") + name)->GetComponent<engine::Toggle>();
  }
  AudioToggle& binding(const char* name) {
    return *world().findByPath(std::string("Settings/") + name)->GetComponent<AudioToggle>();
  }
  // The single lookup yields the controller's first source, which is the music channel.
  bool musicPlaying() const {
    return AudioController::instance()->gameObject().GetComponent<engine::AudioSource>()->isPlaying();
  }
};

TEST_F(AudioToggleTest, WidgetsShowTheStoredSwitchesOnceStarted) {
  DataManager::instance().SetBool("isMusic", false);
  load();
  EXPECT_EQ(binding("Music").type, SoundType::MUSIC);
  EXPECT_EQ(binding("Sounds").type, SoundType::SOUNDS);
  // The widgets take on the stored state when their bindings start, which needs a frame after
  // loading.
  frames(1);
  EXPECT_FALSE(widget("Music").isOn());
  EXPECT_TRUE(widget("Sounds").isOn());
  // Setting the widget from the store must not write a different value back.
  EXPECT_FALSE(DataManager::instance().GetBool("isMusic", true));
}

TEST_F(AudioToggleTest, FlippingAWidgetWritesItsSwitch) {
  load();
  frames(1);
  AudioController::instance()->PlayMusic("music menu", true);
  widget("Music").setIsOn(false);
  EXPECT_FALSE(DataManager::instance().GetBool("isMusic", true));
  EXPECT_FALSE(musicPlaying());
  EXPECT_TRUE(AudioController::instance()->isSoundAllowed());

  widget("Music").setIsOn(true);
  // Switching music on again resumes "music menu", which was playing when it was switched off.
  EXPECT_TRUE(musicPlaying());
  widget("Sounds").setIsOn(false);
  EXPECT_FALSE(DataManager::instance().GetBool("isSound", true));
  EXPECT_TRUE(binding("Music").value());
  EXPECT_FALSE(binding("Sounds").value());
}

TEST_F(AudioToggleTest, ShownAgainTheWidgetCatchesUpWithAChangeMadeElsewhere) {
  load();
  frames(1);
  world().findByPath("Settings")->SetActive(false);
  AudioController::instance()->setIsMusicAllowed(false);
  // While its object is inactive the widget keeps its old state. It is brought up to date during
  // SetActive(true), with no frame in between.
  EXPECT_TRUE(widget("Music").isOn());
  world().findByPath("Settings")->SetActive(true);
  EXPECT_FALSE(widget("Music").isOn());
}

TEST_F(AudioToggleTest, UnknownTypeReadsFalseAndWritesNothing) {
  load();
  frames(1);
  auto& music = binding("Music");
  music.type = static_cast<SoundType>(7);
  EXPECT_FALSE(music.value());
  // Both switches start on, so writing false would show in the checks below if an unknown type
  // reached either of them.
  music.setValue(false);
  EXPECT_TRUE(AudioController::instance()->isMusicAllowed());
  EXPECT_TRUE(AudioController::instance()->isSoundAllowed());
}

TEST_F(AudioToggleTest, WidgetLeftWithoutItsBindingChangesNoSwitch) {
  load();
  frames(1);
  world().Destroy(binding("Music"));
  // The frame lets the destruction take effect. The widget itself survives and can still be
  // flipped, but the flip no longer reaches the controller.
  frames(1);
  widget("Music").setIsOn(false);
  EXPECT_TRUE(AudioController::instance()->isMusicAllowed());
}

// A missing widget is reported when the binding starts, and the message names the object so that
// it can be found in the scene.
TEST_F(AudioToggleTest, BindingWithoutAWidgetSaysSo) {
  auto lone = world().CreateGameObject("Lone");
  lone->AddComponent<AudioToggle>();
  frames(1);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "AudioToggle on Lone has no toggle widget"));
}

}  // namespace
