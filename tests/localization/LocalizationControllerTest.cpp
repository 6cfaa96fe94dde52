/*
 * Checks how LocalizationController finds a text for a key and what it falls back to. The fixture
 * writes a table with gaps, and the lookups go to the asked language first, then to the default
 * language, and end with an empty text. IsExist answers for the asked language alone, without the
 * fallback. The table is built on first use and kept until Load is called or the world restarts,
 * so a test that rewrites the asset must do one of these to see the change.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/localization/LanguageController.h"
#include "game/localization/LocalizationController.h"
#include "game/localization/LocalizationSerializer.h"
#include "localization/LocalizationFixture.h"

namespace {

using NimbLocalization::LanguageController;
using NimbLocalization::LocalizationController;
using NimbLocalization::LocalizationSerializer;
using NimbLocalization::SystemLanguage;
using LocalizedString = LocalizationController::LocalizedString;

class Lookup : public localization_test::LocalizationTest {
 protected:
  // The short lines leave gaps on purpose. only_english has no Russian or German text,
  // empty_english has an empty English text and no German one, and key_only has no text at all.
  Lookup() {
    putEnabled(R"({"langs":[10,30,15]})");
    putDefault("10");
    putTable(
        ",English,Russian,German\n"
        "button_yes,Yes,Да,Ja\n"
        "only_english,Hello\n"
        "empty_english,,Пусто\n"
        "key_only\n");
  }
};

TEST_F(Lookup, TextInTheAskedLanguage) {
  EXPECT_EQ(LocalizationController::GetLocalized("button_yes", SystemLanguage::Russian),
            (LocalizedString{SystemLanguage::Russian, "button_yes", "Да"}));
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes", SystemLanguage::German), "Ja");
}

// The result carries the language the text was found in, English, not the Russian that was asked
// for. A caller can compare the two to notice the fallback.
TEST_F(Lookup, MissingTextFallsBackToTheDefaultLanguageButDoesNotExist) {
  EXPECT_EQ(LocalizationController::GetLocalized("only_english", SystemLanguage::Russian),
            (LocalizedString{SystemLanguage::English, "only_english", "Hello"}));
  EXPECT_FALSE(LocalizationController::IsExist("only_english", SystemLanguage::Russian));
  EXPECT_TRUE(LocalizationController::IsExist("only_english", SystemLanguage::English));
}

// French has no column in the table, which is treated like a missing text.
TEST_F(Lookup, LanguageOutsideTheTableFallsBackToo) {
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes", SystemLanguage::French), "Yes");
}

// An empty text is also what a real empty entry returns, so only IsExist can tell an unknown key
// from an empty one. The reported language is the default even though Russian was asked for.
TEST_F(Lookup, KeyMissingEverywhereGivesAnEmptyTextInTheDefaultLanguage) {
  EXPECT_EQ(LocalizationController::GetLocalized("key_only", SystemLanguage::Russian),
            (LocalizedString{SystemLanguage::English, "key_only", ""}));
  EXPECT_EQ(LocalizationController::GetLocalizedString("nowhere", SystemLanguage::English), "");
  EXPECT_FALSE(LocalizationController::IsExist("key_only", SystemLanguage::English));
}

// The empty English cell counts as an entry. German has none for this key, so it falls back to
// English and returns that empty text.
TEST_F(Lookup, EmptyDefaultTextIsAText) {
  EXPECT_TRUE(LocalizationController::IsExist("empty_english", SystemLanguage::English));
  EXPECT_EQ(LocalizationController::GetLocalizedString("empty_english", SystemLanguage::German), "");
  EXPECT_EQ(LocalizationController::GetLocalizedString("empty_english", SystemLanguage::Russian), "Пусто");
}

TEST_F(Lookup, KeysAreCaseSensitive) {
  EXPECT_FALSE(LocalizationController::IsExist("Button_Yes", SystemLanguage::English));
}

TEST_F(Lookup, SingleKeyLookupUsesTheSelectedLanguage) {
  // With no stored choice the system language decides. Once ChangeLanguage has stored Russian, it
  // takes over from German.
  engine::DeviceInfo::setSystemLanguage(SystemLanguage::German);
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes"), "Ja");
  LanguageController::ChangeLanguage(SystemLanguage::Russian);
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes"), "Да");
}

// The selection stays Japanese until a choice is made. The table has no such column, so the lookup
// itself falls back to the default language.
TEST_F(Lookup, SystemLanguageNotOfferedShowsTheDefaultLanguageBeforeAnyChoice) {
  engine::DeviceInfo::setSystemLanguage(SystemLanguage::Japanese);
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes"), "Yes");
}

// Rewriting the asset alone has no effect: the second lookup still gives "Yes". Load picks up
// "Yes!" within the same run, and a restart picks up "Yes?" without an explicit Load.
TEST_F(Lookup, TableIsKeptForTheRunAndRebuiltByLoad) {
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes", SystemLanguage::English), "Yes");
  putTable(",English\nbutton_yes,Yes!\n");
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes", SystemLanguage::English), "Yes");
  LocalizationController::Load();
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes", SystemLanguage::English), "Yes!");
  putTable(",English\nbutton_yes,Yes?\n");
  restartWorld();
  EXPECT_EQ(LocalizationController::GetLocalizedString("button_yes", SystemLanguage::English), "Yes?");
}

TEST_F(Lookup, LinesOfTheAssetKeepEnclosedLineFeedsAsBackslashN) {
  putTable(",English\nk,\"a\nb\"\n");
  // The quoted line feed becomes a backslash followed by n, so that one table line stays one
  // element. The final line feed of the asset yields the empty last element.
  EXPECT_EQ(LocalizationSerializer::LoadTranslationCsv(), (std::vector<std::string>{",English", "k,\"a\\nb\"", ""}));
}

}  // namespace
