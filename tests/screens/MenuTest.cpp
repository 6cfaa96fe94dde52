/*
 * Checks the main menu on the shipped scene: what is visible at start, the language list, the
 * audio switches, the statistics panel and the keys. Tests click objects by path and then compare
 * the screen with the controllers behind it, LanguageController and AudioController. Several
 * depend on which layer is open, since Escape and Return act on an open list or panel before they
 * act on the menu itself.
 */
#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioController.h"
#include "game/localization/LanguageController.h"
#include "screens/ScreensFixture.h"

namespace {

using NimbLocalization::LanguageController;
using Velquiz::AudioController;
using Velquiz::State;

const std::string kMenu = "MenuCanvas/MenuScreen/";
const std::string kDropdown = kMenu + "Settings/LanguageDropdown";

class MenuTest : public screens_testing::ScreensTest {};

TEST_F(MenuTest, TheMenuShowsAloneAtStart) {
  EXPECT_EQ(game().state(), State::MENU);
  EXPECT_TRUE(active(kMenu + "NewGameButton"));
  for (const char* hidden : {"GameCanvas/PanelGameplay", "PopupCanvas/PanelStatistic", "PopupCanvas/PopupLeaveGame",
                             "PopupCanvas/PopupEndGame", "PopupCanvas/PopupProgress", "PopupCanvas/OneMoreChancePanel"})
    EXPECT_FALSE(active(hidden)) << hidden;
  EXPECT_EQ(textOf(kMenu + "NewGameButton"), "New game");
  EXPECT_EQ(textOf(kDropdown + "/Caption"), "English");
  EXPECT_EQ(log.messages(engine::LogLevel::Warning).size(), 0u);
  EXPECT_EQ(log.messages(engine::LogLevel::Error).size(), 0u);
}

TEST_F(MenuTest, PickingALanguageOnTheDropdownSelectsItAndTranslatesTheScreens) {
  click(kDropdown);
  ASSERT_TRUE(active(kDropdown + "/Dropdown List"));
  const auto options = find(kDropdown)->GetComponent<engine::Dropdown>()->options();
  // Guards the index below, as a shorter list would make options[1] an invalid read.
  ASSERT_GE(options.size(), 2u);
  EXPECT_EQ(options[1], "Русский");
  // List items are numbered from 0 like the options, so Item 1 is the entry just checked at
  // options[1].
  click(kDropdown + "/Dropdown List/Item 1");
  EXPECT_EQ(LanguageController::languageSelected(), engine::SystemLanguage::Russian);
  EXPECT_EQ(textOf(kDropdown + "/Caption"), "Русский");
  // The dropdown's caption is expected to change at once, while the other texts are read after one
  // more frame.
  frames(1);
  EXPECT_EQ(textOf(kMenu + "NewGameButton"), "Новая игра");
  EXPECT_EQ(textOf(kMenu + "StatisticsButton"), "Статистика");
  // Texts first shown later come up in the new language too, the game's own among them.
  startGame();
  frames(1);
  EXPECT_EQ(textOf("GameCanvas/PanelGameplay/TakeMoneyButton"), "Забрать деньги");
  key("T");
  EXPECT_EQ(textOf("PopupCanvas/PopupLeaveGame/Card/LeaveButton"), "Да");
}

TEST_F(MenuTest, EscapeFoldsTheOpenLanguageList) {
  // Folding the list must not count as a choice, so the language is compared with the one in force
  // before it opened.
  const auto before = LanguageController::languageSelected();
  click(kDropdown);
  ASSERT_TRUE(active(kDropdown + "/Dropdown List"));
  key("Escape");
  EXPECT_FALSE(active(kDropdown + "/Dropdown List"));
  EXPECT_EQ(LanguageController::languageSelected(), before);
}

TEST_F(MenuTest, TheTogglesSwitchMusicAndSoundAndShowTheStoredSwitches) {
  auto* audio = AudioController::instance();
  // Music is switched off and later on again, while sound is only switched off. The stored pair is
  // then music on and sound off, two different values, so a mix-up of the two after the restart
  // would show.
  click(kMenu + "Settings/MusicToggle");
  EXPECT_FALSE(audio->isMusicAllowed());
  EXPECT_TRUE(audio->isSoundAllowed());
  click(kMenu + "Settings/SoundToggle");
  EXPECT_FALSE(audio->isSoundAllowed());
  click(kMenu + "Settings/MusicToggle");
  EXPECT_TRUE(audio->isMusicAllowed());

  // After a restart the toggles show what was stored.
  restartWorld();
  // The earlier runtime was built for the world before the restart, so a new one is made before
  // the scene loads. The script runner was constructed with that earlier runtime, which is why the
  // checks below read components through find() and use no click() or key().
  ui = std::make_unique<engine::UiRuntime>(world(), renderer);
  ASSERT_TRUE(world().LoadScene("scenes/Game"));
  frames(1);
  EXPECT_TRUE(find(kMenu + "Settings/MusicToggle")->GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(find(kMenu + "Settings/SoundToggle")->GetComponent<engine::Toggle>()->isOn());
}

TEST_F(MenuTest, TheMusicTargetSetsTheMusicSwitch) {
  // Whatever its name suggests, ToggleSound is expected to change the music switch, and it takes
  // the new value instead of flipping the old one.
  screens().ToggleSound(false);
  EXPECT_FALSE(AudioController::instance()->isMusicAllowed());
  screens().ToggleSound(true);
  EXPECT_TRUE(AudioController::instance()->isMusicAllowed());
}

TEST_F(MenuTest, StatisticsOpensOverTheMenuAndEnterStartsAGame) {
  click(kMenu + "StatisticsButton");
  EXPECT_TRUE(active("PopupCanvas/PanelStatistic"));
  key("Return");  // closes the panel first
  EXPECT_FALSE(active("PopupCanvas/PanelStatistic"));
  EXPECT_EQ(game().state(), State::MENU);
  key("Escape");  // nothing to close: the menu stays
  EXPECT_EQ(game().state(), State::MENU);
  // The same key now starts a game because no panel is open to take it first.
  key("Return");
  EXPECT_EQ(game().state(), State::GAME);
  EXPECT_TRUE(active("GameCanvas/PanelGameplay"));
}

}  // namespace
