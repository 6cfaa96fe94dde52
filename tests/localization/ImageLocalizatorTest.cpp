/*
 * Checks that the two localizator components put the right sprite on their widget for the selected
 * language. The fixture writes the language lists and a picture set to the temporary assets, load
 * builds a small scene with one widget and its localizator, and shown reads the sprite back. A
 * localizator acts on the first frame after loading and again on each language change, so the
 * tests run a frame before they expect a new picture. The last two tests exercise the TexData
 * lookup directly, without a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/DeviceInfo.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/localization/ImageUILocalizator.h"
#include "game/localization/LanguageController.h"
#include "game/localization/SpriteLocalizator.h"
#include "game/localization/TexData.h"
#include "localization/LocalizationFixture.h"

namespace {

using engine::LogLevel;
using NimbLocalization::LanguageController;
using NimbLocalization::SystemLanguage;

// One kind of picture widget with its localizator.
struct PictureKind {
  const char* widget;
  const char* localizator;
};
// The scene tests loop over both kinds, so the two components are held to the same behaviour.
const PictureKind kKinds[] = {{"Image", "ImageUILocalizator"}, {"SpriteRenderer", "SpriteLocalizator"}};

class PictureLocalizators : public localization_test::LocalizationTest {
 protected:
  // The codes are 10 for English, 30 for Russian and 15 for German. German is offered but has no
  // record in the set, so it can stay selected and still lack a picture, which the fallback test
  // depends on.
  PictureLocalizators() {
    putEnabled(R"({"langs":[10,30,15]})");
    putDefault("10");
    engine::DeviceInfo::setSystemLanguage(SystemLanguage::English);
    // Russian first: the fallback for a language without a picture is the first record.
    put("NimbLocalization/logo.json",
        R"({"sprs":[{"language":30,"sprite":"logo_ru"},{"language":10,"sprite":"logo_en"}]})");
  }

  // The widget starts with the sprite "scene_logo", which is in no picture set, so a test can tell
  // an untouched widget from a translated one. A failed ASSERT_TRUE returns from this helper only
  // and does not stop the calling test.
  void load(const PictureKind& kind, const std::string& key) {
    ASSERT_TRUE(world().LoadSceneFromJson({{"objects",
                                            {{{"name", "Menu"},
                                              {"children",
                                               {{{"name", "Logo"},
                                                 {"components",
                                                  {{{"type", kind.widget}, {"fields", {{"sprite", "scene_logo"}}}},
                                                   {{"type", kind.localizator}, {"fields", {{"_key", key}}}}}}}}}}}}},
                                          "pictures"));
  }
  std::string shown(const PictureKind& kind) {
    auto* object = world().findByPath("Menu/Logo");
    // The name is turned into a std::string because comparing two C strings with == would compare
    // their addresses.
    if (std::string(kind.widget) == "Image") return object->GetComponent<engine::Image>()->sprite();
    return object->GetComponent<engine::SpriteRenderer>()->sprite();
  }
};

TEST_F(PictureLocalizators, FollowTheSelectedLanguage) {
  for (const PictureKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    LanguageController::ChangeLanguage(SystemLanguage::English);
    load(kind, "logo");
    // Loading alone changes nothing; the scene's sprite stays until a frame has run.
    EXPECT_EQ(shown(kind), "scene_logo");
    frames(1);
    EXPECT_EQ(shown(kind), "logo_en");
    LanguageController::ChangeLanguage(SystemLanguage::Russian);
    EXPECT_EQ(shown(kind), "logo_ru");
    // The object is switched off before the last change to show that a localizator keeps following
    // the language while inactive.
    world().findByPath("Menu/Logo")->SetActive(false);
    LanguageController::ChangeLanguage(SystemLanguage::English);
    EXPECT_EQ(shown(kind), "logo_en");
  }
}

TEST_F(PictureLocalizators, ALanguageWithoutItsOwnPictureShowsTheFirstRecord) {
  for (const PictureKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    LanguageController::ChangeLanguage(SystemLanguage::German);
    load(kind, "logo");
    frames(1);
    EXPECT_EQ(shown(kind), "logo_ru");
  }
}

// The fallback goes by record order, not by default language. The default is English and the set
// has an English picture, yet Japanese gets "logo_ru" because that record comes first.
TEST_F(PictureLocalizators, AnUnofferedSystemLanguageBeforeAnyChoiceShowsTheFirstRecord) {
  engine::DeviceInfo::setSystemLanguage(SystemLanguage::Japanese);
  for (const PictureKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    load(kind, "logo");
    frames(1);
    EXPECT_EQ(shown(kind), "logo_ru");
  }
}

// Covers an empty key, a missing asset, an asset of the wrong JSON shape, an empty set and a
// record without a sprite. The last of these logs no error, yet it also leaves the widget's sprite
// alone.
TEST_F(PictureLocalizators, ProblemsAreLoggedAndLeaveThePictureAsItIs) {
  put("NimbLocalization/empty_set.json", R"({"sprs":[]})");
  put("NimbLocalization/no_picture.json", R"({"sprs":[{"language":10}]})");
  put("NimbLocalization/not_a_set.json", R"(["logo_en"])");
  struct Case {
    const char* key;
    std::vector<std::string> errors;  // per translation
  };
  const Case cases[] = {{"", {"Invalid empty key"}},
                        {"nowhere", {"No asset for nowhere"}},
                        {"not_a_set", {"No asset for not_a_set"}},
                        {"empty_set", {"Invalid TexData empty_set"}},
                        {"no_picture", {}}};
  for (const PictureKind& kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.localizator) + " key '" + c.key + "'");
      // The log is cleared per case because the messages are compared as a complete list, and
      // those of the previous case would otherwise count.
      log.clear();
      load(kind, c.key);
      frames(1);
      LanguageController::ChangeLanguage(SystemLanguage::Russian);
      EXPECT_EQ(shown(kind), "scene_logo");
      // Two translations happen per case, one on the first frame and one on ChangeLanguage, so the
      // expected errors are listed twice. From the second case on Russian is already selected, but
      // selecting it again still raises the event.
      std::vector<std::string> twice = c.errors;
      twice.insert(twice.end(), c.errors.begin(), c.errors.end());
      EXPECT_EQ(log.messages(LogLevel::Error), twice);
    }
  }
}

// Russian has no record here, so the German one is returned because it stands first.
TEST(TexDataTest, GetTexPicksTheLanguagesRecordElseTheFirst) {
  NimbLocalization::TexData data{{{SystemLanguage::German, "de"}, {SystemLanguage::English, "en"}}, "flags"};
  EXPECT_EQ(data.GetTex(SystemLanguage::English).sprite, "en");
  EXPECT_EQ(data.GetTex(SystemLanguage::Russian).sprite, "de");
}

TEST(TexDataTest, AnEmptySetIsLoggedOnceAndGetsOneEmptyRecord) {
  engine::LogCapture log;
  NimbLocalization::TexData data{{}, "flags"};
  EXPECT_EQ(data.GetTex(SystemLanguage::English).sprite, "");
  // The first GetTex adds an empty record to the set itself. The second call then finds that
  // record, which is why the error is logged once.
  ASSERT_EQ(data.sprs.size(), 1u);
  EXPECT_EQ(data.GetTex(SystemLanguage::Russian).sprite, "");
  EXPECT_EQ(log.messages(LogLevel::Error), std::vector<std::string>{"Invalid TexData flags"});
}

}  // namespace
