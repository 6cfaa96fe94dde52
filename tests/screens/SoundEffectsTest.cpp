#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/audio/AudioController.h"
#include "screens/ScreensFixture.h"
#include "support/RecordingAudio.h"

namespace {

using Strings = std::vector<std::string>;

// The on-screen controls and the popups play short effects through the sound switch: a click
// for each button, a chime as a popup comes up and goes away. What played is read from the
// audio backend, headless.
// Recording from before the scene is loaded.
struct AudioRecorded {
  testing_support::RecordingAudio audio;
};

class SoundEffectsTest : public AudioRecorded, public screens_testing::ScreensTest {
 protected:
  // The effects started since the last call (those of one frame start together, so in name
  // order), without the music and jingles.
  Strings effects() {
    Strings out;
    for (const auto& clip : audio.played())
      if (clip == "click" || clip == "popup_open" || clip == "popup_close") out.push_back(clip);
    audio.clear();
    std::sort(out.begin(), out.end());
    return out;
  }
  // A click, then time for the repeat guard of the effects to pass.
  Strings clickAndListen(const std::string& path) {
    click(path);
    const Strings heard = effects();
    advance(0.1);
    return heard;
  }
};

TEST_F(SoundEffectsTest, WithSoundOnEachClickPlaysItsEffectOnceAndPopupsChimeAsTheyOpenAndClose) {
  ASSERT_TRUE(Velquiz::AudioController::instance()->isSoundAllowed());
  EXPECT_FALSE(audio.played().empty());  // the menu music
  EXPECT_EQ(effects(), Strings{});       // but no effect: popups hiding as the scene comes up are silent
  struct Step {
    const char* control;
    Strings heard;
  };
  const Step steps[] = {
      {"MenuCanvas/MenuScreen/StatisticsButton", {"click", "popup_open"}},
      {"PopupCanvas/PanelStatistic/Card/CloseButton", {"click", "popup_close"}},
      {"MenuCanvas/MenuScreen/NewGameButton", {"click"}},
      {"GameCanvas/PanelGameplay/TakeMoneyButton", {"click", "popup_open"}},
      {"PopupCanvas/PopupLeaveGame/Card/KeepPlayingButton", {"click", "popup_close"}},
      {"GameCanvas/PanelGameplay/Answers/AnswerB", {"click"}},
  };
  for (const Step& step : steps) EXPECT_EQ(clickAndListen(step.control), step.heard) << step.control;
}

TEST_F(SoundEffectsTest, WithSoundOffNoEffectPlaysAndOnAgainTheNextClickIsHeard) {
  click("MenuCanvas/MenuScreen/Settings/SoundToggle");
  ASSERT_FALSE(Velquiz::AudioController::instance()->isSoundAllowed());
  advance(0.1);
  audio.clear();
  for (const char* control : {"MenuCanvas/MenuScreen/StatisticsButton", "PopupCanvas/PanelStatistic/Card/CloseButton",
                              "MenuCanvas/MenuScreen/NewGameButton", "GameCanvas/PanelGameplay/TakeMoneyButton",
                              "PopupCanvas/PopupLeaveGame/Card/KeepPlayingButton"})
    EXPECT_EQ(clickAndListen(control), Strings{}) << control;
  // On again: the next click is heard.
  clickAndListen("GameCanvas/PanelGameplay/TakeMoneyButton");
  Velquiz::AudioController::instance()->setIsSoundAllowed(true);
  EXPECT_EQ(clickAndListen("PopupCanvas/PopupLeaveGame/Card/KeepPlayingButton"), (Strings{"click", "popup_close"}));
}

}  // namespace
