/*
 * Checks how the selected language is worked out, stored and announced. Tests write language lists
 * into the fixture's temporary assets folder, set a system language or a stored preference, and
 * then call the controller's static functions. The lists are loaded once and kept, so assets have
 * to be written before the first call that needs them. Selection tests also count the change
 * events and note which language could be read during each one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/device/DeviceInfo.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/localization/LanguageController.h"
#include "localization/LocalizationFixture.h"

namespace {

using NimbLocalization::LanguageController;
using NimbLocalization::SystemLanguage;
using L = SystemLanguage;

// Notes the selected language from inside the change handler, which shows that the new value is
// already in place when subscribers run.
class LanguageSelection : public localization_test::LocalizationTest {
 protected:
  LanguageSelection() {
    changed_ = engine::connect(LanguageController::onLanguageChanged, [this] {
      ++raised;
      seenOnRaise.push_back(LanguageController::languageSelected());
    });
  }

  // Keeps an unset key apart from a stored number, so that a test can show that reading the
  // language writes nothing.
  static std::optional<int> stored() {
    auto& prefs = engine::PreferenceStore::instance();
    if (!prefs.hasKey("LocalizationSelected")) return std::nullopt;
    return prefs.getInt("LocalizationSelected");
  }

  int raised = 0;
  std::vector<SystemLanguage> seenOnRaise;

 private:
  // The handler captures this while the event is static, so the subscription must not outlive the
  // fixture. As the last member it is destroyed first, before the counter and the vector that the
  // handler writes to.
  engine::ScopedConnection changed_;
};

// Reading returns Ukrainian although only 10 and 30 are offered, and leaves the key unset.
// Choosing it applies the offer: Ukrainian is replaced by Russian, so 30 is stored.
TEST_F(LanguageSelection, FreshInstallReadsTheSystemLanguageEvenWhenNotOffered) {
  putEnabled(R"({"langs":[10,30]})");
  engine::DeviceInfo::setSystemLanguage(L::Ukrainian);
  EXPECT_EQ(LanguageController::languageSelected(), L::Ukrainian);
  EXPECT_EQ(stored(), std::nullopt);
  LanguageController::ChangeLanguage(L::Ukrainian);
  EXPECT_EQ(stored(), 30);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(seenOnRaise, std::vector<SystemLanguage>{L::Russian});
}

TEST_F(LanguageSelection, StoredChoiceWinsOverTheSystemLanguageAndIsNeverRewrittenByReading) {
  putEnabled(R"({"langs":[10,30]})");
  engine::DeviceInfo::setSystemLanguage(L::German);
  engine::PreferenceStore::instance().setInt("LocalizationSelected", 14);  // French, not offered
  EXPECT_EQ(LanguageController::languageSelected(), L::French);
  EXPECT_EQ(stored(), 14);
}

// A selection is not compared with the current one: both entry points raise the event, even when
// the language stays Russian.
TEST_F(LanguageSelection, SelectingTheSelectedLanguageRaisesAgain) {
  putEnabled(R"({"langs":[10,30]})");
  LanguageController::ChangeLanguage(L::Russian);
  LanguageController::setLanguageSelected(L::Russian);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(stored(), 30);
}

// Where a selection ends: the language itself when offered, else its replacement, else the
// default language or the default's replacement, else the first offered language.
struct SelectionCase {
  const char* name;
  // An empty optional leaves the file unwritten, which is a different case from a file with an
  // empty list or broken text.
  std::optional<const char*> enabledAsset;
  std::optional<const char*> defaultAsset;
  SystemLanguage chosen;
  SystemLanguage ends;
};

// Each row runs in a fixture of its own, with an empty assets folder and an event count starting
// at zero.
class SelectionOutcome : public LanguageSelection, public testing::WithParamInterface<SelectionCase> {};

// Falling back must not raise events for the steps in between: Ukrainian with 10 and 30 offered
// gives one event, and that event already shows Russian.
TEST_P(SelectionOutcome, EndsOnAnOfferedLanguageWithOneEvent) {
  const auto& c = GetParam();
  if (c.enabledAsset) putEnabled(*c.enabledAsset);
  if (c.defaultAsset) putDefault(*c.defaultAsset);
  LanguageController::ChangeLanguage(c.chosen);
  EXPECT_EQ(LanguageController::languageSelected(), c.ends);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(seenOnRaise, std::vector<SystemLanguage>{c.ends});
  // Holds for every row whatever its expected value: the selection has to be in the list the
  // controller offers.
  const auto enabled = LanguageController::languagesEnabled();
  EXPECT_NE(std::find(enabled.begin(), enabled.end(), c.ends), enabled.end());
}

// With 15 and 30 offered and 38 as default, French has no replacement, and Ukrainian (38) is not
// offered either, but its replacement Russian (30) is. With 10 as default, English is neither
// offered nor replaced, so the first entry, German (15), is taken. An empty, missing or unparsable
// list becomes the default alone: "[10, 30" with default 30 ends on Russian.
INSTANTIATE_TEST_SUITE_P(
    Rules, SelectionOutcome,
    testing::Values(
        SelectionCase{"offered", R"({"langs":[10,30,15,38]})", "10", L::German, L::German},
        SelectionCase{"ukrainian_replaced_by_russian", R"({"langs":[10,30]})", "10", L::Ukrainian, L::Russian},
        SelectionCase{"belarusian_without_russian_takes_default", R"({"langs":[10,15]})", "10", L::Belarusian,
                      L::English},
        SelectionCase{"unoffered_takes_default", R"({"langs":[10,30]})", "10", L::French, L::English},
        SelectionCase{"default_not_offered_takes_its_replacement", R"({"langs":[15,30]})", "38", L::French, L::Russian},
        SelectionCase{"nothing_fits_takes_first_offered", R"({"langs":[15,30]})", "10", L::French, L::German},
        SelectionCase{"empty_list_becomes_the_default", R"({"langs":[]})", "30", L::French, L::Russian},
        SelectionCase{"record_without_langs_is_an_empty_list", R"({})", "10", L::German, L::English},
        SelectionCase{"no_assets_offer_english_only", std::nullopt, std::nullopt, L::Russian, L::English},
        SelectionCase{"no_enabled_asset_offers_the_default", std::nullopt, "15", L::English, L::German},
        SelectionCase{"broken_enabled_asset_offers_the_default", "[10, 30", "30", L::English, L::Russian}),
    [](const testing::TestParamInfo<SelectionCase>& p) { return std::string(p.param.name); });

// The text is valid JSON, but langs is a string instead of an array. The offer falls back to the
// default, English, and the problem is logged exactly once.
TEST_F(LanguageSelection, BrokenEnabledAssetIsReported) {
  putEnabled(R"({"langs":"English"})");
  EXPECT_EQ(LanguageController::languagesEnabled(), std::vector<SystemLanguage>{L::English});
  EXPECT_EQ(log.countContaining("[Localization]: NimbLocalization/languagesEnabled is not a languages record"), 1u);
}

struct DefaultCase {
  std::optional<const char*> asset;
  SystemLanguage language;
};

class DefaultLanguage : public localization_test::LocalizationTest, public testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultLanguage, IsTheWholeNumberInTheAssetElseEnglish) {
  if (GetParam().asset) putDefault(*GetParam().asset);
  EXPECT_EQ(LanguageController::languageDefault(), GetParam().language);
}

// Surrounding whitespace and a leading plus are accepted. Trailing letters, a decimal point, empty
// text, a missing file and 99999999999, which is too large for a 32-bit int, all give English.
INSTANTIATE_TEST_SUITE_P(Assets, DefaultLanguage,
                         testing::Values(DefaultCase{"30", L::Russian}, DefaultCase{" 15 \r\n", L::German},
                                         DefaultCase{"+38", L::Ukrainian}, DefaultCase{"abc", L::English},
                                         DefaultCase{"30abc", L::English}, DefaultCase{"3.0", L::English},
                                         DefaultCase{"", L::English}, DefaultCase{"99999999999", L::English},
                                         DefaultCase{std::nullopt, L::English}));

// Rewriting the files changes nothing while the loaded lists are held; only after restartWorld are
// the new contents read.
TEST_F(LanguageSelection, ListsAreLoadedOncePerRun) {
  putEnabled(R"({"langs":[10,30]})");
  putDefault("30");
  EXPECT_EQ(LanguageController::languagesEnabled(), (std::vector<SystemLanguage>{L::English, L::Russian}));
  EXPECT_EQ(LanguageController::languageDefault(), L::Russian);
  putEnabled(R"({"langs":[15]})");
  putDefault("15");
  EXPECT_EQ(LanguageController::languagesEnabled(), (std::vector<SystemLanguage>{L::English, L::Russian}));
  EXPECT_EQ(LanguageController::languageDefault(), L::Russian);
  restartWorld();
  EXPECT_EQ(LanguageController::languagesEnabled(), std::vector<SystemLanguage>{L::German});
  EXPECT_EQ(LanguageController::languageDefault(), L::German);
}

// No asset is written here, so both values come from the setters. French is not offered and has no
// replacement, so the default, Ukrainian, is selected and 38 is stored.
TEST_F(LanguageSelection, SettersReplaceTheLoadedValues) {
  LanguageController::setLanguagesEnabled({L::German, L::Ukrainian});
  LanguageController::setLanguageDefault(L::Ukrainian);
  LanguageController::ChangeLanguage(L::French);
  EXPECT_EQ(stored(), 38);
}

TEST_F(LanguageSelection, SubscriberThatLeftIsNotCalled) {
  putEnabled(R"({"langs":[10,30]})");
  int other = 0;
  {
    // The connection ends with the inner block, so the second change reaches the fixture's handler
    // alone: one call here, two there.
    auto connection = engine::connect(LanguageController::onLanguageChanged, [&other] { ++other; });
    LanguageController::ChangeLanguage(L::Russian);
  }
  LanguageController::ChangeLanguage(L::English);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(raised, 2);
}

// Arabic and simplified Chinese come back as their enum names, not in their own scripts.
TEST(LanguageNames, EachInItsOwnNameWhereTheFontDrawsIt) {
  const std::pair<L, std::string> cases[] = {
      {L::Russian, "Русский"}, {L::Ukrainian, "Українська"},
      {L::English, "English"}, {L::German, "Deutsch"},
      {L::French, "Français"}, {L::Greek, "Ελληνικά"},
      {L::Arabic, "Arabic"},   {L::ChineseSimplified, "ChineseSimplified"},
      {L::Unknown, "Unknown"},
  };
  for (const auto& [language, name] : cases)
    EXPECT_EQ(LanguageController::GetLocalizedLanguageName(language), name) << static_cast<int>(language);
}

TEST(LanguageCodes, ConvertWithoutChangingTheNumber) {
  EXPECT_EQ(LanguageController::SystemLanguageToInt(L::German), 15);
  EXPECT_EQ(LanguageController::IntToSystemLanguage(38), L::Ukrainian);
  EXPECT_EQ(LanguageController::SystemLanguageToInt(LanguageController::IntToSystemLanguage(57)), 57);
}

TEST(LanguageReplacements, MapUkrainianAndBelarusianToRussian) {
  const auto& dictionary = LanguageController::languagesReplacements().dictionary();
  EXPECT_EQ(dictionary,
            (std::map<SystemLanguage, SystemLanguage>{{L::Belarusian, L::Russian}, {L::Ukrainian, L::Russian}}));
}

}  // namespace
