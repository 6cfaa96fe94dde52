/*
 * Builds a small canvas of labels for each pair of text widget and localizator, and checks what a
 * label shows as the language changes. The fixture's constructor puts the table and the language
 * settings in place before any scene exists. load() then creates the labels, the first frame makes
 * the active ones translate themselves, and later ChangeLanguage() calls reach them directly. The
 * selected language belongs to LanguageController, not to the scene, so it carries over from one
 * pass of a test's loop to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/DeviceInfo.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeshProUGUI.h"
#include "game/localization/LanguageController.h"
#include "game/localization/TMProTextLocalizator.h"
#include "game/localization/TextUILocalizator.h"
#include "localization/LocalizationFixture.h"

namespace {

using engine::LogLevel;
using NimbLocalization::LanguageController;
using NimbLocalization::SystemLanguage;

// The first header cell is empty because that column holds the keys. The only_english row stops
// after its first text, so Russian and German have no cell for it. In two_lines the English text
// has a real line break inside quotes, while the Russian one has a backslash followed by n, which
// must also come out as a line break.
constexpr const char* kTable =
    ",English,Russian,German\n"
    "title,Who wants to be rich?,Кто хочет стать богатым?,Wer wird reich?\n"
    "only_english,Statistics\n"
    "two_lines,\"First,\nsecond\",Первая\\nвторая\n";

// One kind of text widget with its localizator.
struct TextKind {
  const char* widget;
  const char* localizator;
};
const TextKind kKinds[] = {{"Text", "TextUILocalizator"}, {"TextMeshProUGUI", "TMProTextLocalizator"}};

class TextLocalizators : public localization_test::LocalizationTest {
 protected:
  TextLocalizators() {
    putTable(kTable);
    putEnabled(R"({"langs":[10,30,15]})");
    putDefault("10");
    // Set here so that the result does not depend on the machine; the last test replaces it in its
    // body, before its first scene.
    engine::DeviceInfo::setSystemLanguage(SystemLanguage::English);
  }

  // Canvas/Panel/<name> showing "scene text", localized by `key`.
  static nlohmann::json label(const TextKind& kind, const std::string& name, const std::string& key,
                              bool active = true) {
    // nlohmann makes an object of a braced list only if each element is a pair that starts with a
    // string, and an array otherwise. The two components therefore form an array of two objects,
    // the widget first and its localizator second.
    return {{"name", name},
            {"active", active},
            {"components",
             {{{"type", kind.widget}, {"fields", {{"text", "scene text"}}}},
              {{"type", kind.localizator}, {"fields", {{"_key", key}}}}}}};
  }
  // Spelled out: a braced list of one json value is a copy for one compiler and an array for
  // another.
  void load(std::vector<nlohmann::json> labels) {
    const nlohmann::json panel = {{"name", "Panel"}, {"children", nlohmann::json(std::move(labels))}};
    const nlohmann::json canvas = {{"name", "Canvas"}, {"children", nlohmann::json::array({panel})}};
    // A failed ASSERT leaves only load(), not the calling test. The missing-key test counts
    // exactly two messages in its second pass too, so the localizators of the previously loaded
    // scene must be gone by then.
    ASSERT_TRUE(world().LoadSceneFromJson({{"objects", nlohmann::json::array({canvas})}}, "texts"));
  }
  // Reads through the common text interface, so the tests need not know the widget kind. The label
  // must exist, but it may be inactive.
  std::string shown(const std::string& name) {
    auto* object = world().findByPath("Canvas/Panel/" + name);
    return engine::FindText(*object)->text();
  }
};

TEST_F(TextLocalizators, FollowTheSelectedLanguageFromTheFirstFrame) {
  for (const TextKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    // Chosen before the labels exist, so they can learn it only by asking on their first frame,
    // not from a change event.
    LanguageController::ChangeLanguage(SystemLanguage::Russian);
    load({label(kind, "Title", "title"), label(kind, "Lines", "two_lines")});
    EXPECT_EQ(shown("Title"), "scene text");  // not before its first frame
    frames(1);
    EXPECT_EQ(shown("Title"), "Кто хочет стать богатым?");
    EXPECT_EQ(shown("Lines"), "Первая\nвторая");
    // No frame runs between a change and the check after it: the labels are retranslated inside
    // ChangeLanguage().
    LanguageController::ChangeLanguage(SystemLanguage::German);
    EXPECT_EQ(shown("Title"), "Wer wird reich?");
    LanguageController::ChangeLanguage(SystemLanguage::English);
    EXPECT_EQ(shown("Lines"), "First,\nsecond");
  }
}

TEST_F(TextLocalizators, AKeyWithOnlyADefaultTextShowsItInEveryLanguage) {
  for (const TextKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    load({label(kind, "Stats", "only_english")});
    frames(1);
    // English comes last, so the second widget kind starts from the same language as the first.
    for (SystemLanguage lang : {SystemLanguage::Russian, SystemLanguage::German, SystemLanguage::English}) {
      LanguageController::ChangeLanguage(lang);
      EXPECT_EQ(shown("Stats"), "Statistics");
    }
    // A missing cell is not a missing key: the default text is used and nothing is logged.
    EXPECT_TRUE(log.messages(LogLevel::Error).empty());
  }
}

TEST_F(TextLocalizators, AMissingKeyIsLoggedWithItsPathOnEachTranslationAndKeepsTheSceneText) {
  for (const TextKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    // Without this the second pass would also count the two messages of the first.
    log.clear();
    load({label(kind, "Missing", "no_such_key")});
    frames(1);
    // In the second pass Russian is already selected, yet a second message is still expected, so
    // choosing the current language again must also notify the labels.
    LanguageController::ChangeLanguage(SystemLanguage::Russian);
    EXPECT_EQ(shown("Missing"), "scene text");
    // One message comes from the first frame and one from the language change.
    EXPECT_EQ(log.messages(LogLevel::Error),
              std::vector<std::string>(
                  2, "###[Localizator]: No translation for key no_such_key at path: Canvas/Panel/Missing"));
  }
}

// The label has its first frame while active, and switching it off afterwards must not cut it off
// from language changes.
TEST_F(TextLocalizators, AnInactiveObjectIsStillRetranslatedOnceCreated) {
  for (const TextKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    LanguageController::ChangeLanguage(SystemLanguage::English);
    load({label(kind, "Title", "title")});
    frames(1);
    world().findByPath("Canvas/Panel/Title")->SetActive(false);
    LanguageController::ChangeLanguage(SystemLanguage::German);
    EXPECT_EQ(shown("Title"), "Wer wird reich?");
  }
}

// Without a first frame the localizator does not follow language changes, so the scene text stays.
// The frame after activation picks up the language selected by then, not the one that was set at
// loading.
TEST_F(TextLocalizators, AnObjectNeverActiveTranslatesWhenFirstShown) {
  for (const TextKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    LanguageController::ChangeLanguage(SystemLanguage::English);
    load({label(kind, "Later", "title", false)});
    frames(1);
    LanguageController::ChangeLanguage(SystemLanguage::Russian);
    EXPECT_EQ(shown("Later"), "scene text");
    world().findByPath("Canvas/Panel/Later")->SetActive(true);
    frames(1);
    EXPECT_EQ(shown("Later"), "Кто хочет стать богатым?");
  }
}

TEST_F(TextLocalizators, ADestroyedLocalizatorIsNotReachedByALanguageChange) {
  for (const TextKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    // An unknown key makes each translation log an error, so an empty log after the change shows
    // that no localizator was reached.
    load({label(kind, "Missing", "no_such_key")});
    frames(1);
    world().Destroy(*world().findByPath("Canvas/Panel/Missing"));
    frames(1);
    // Drops the message from the label's first frame.
    log.clear();
    LanguageController::ChangeLanguage(SystemLanguage::Russian);
    EXPECT_TRUE(log.messages(LogLevel::Error).empty());
    EXPECT_EQ(LanguageController::onLanguageChanged.subscriberCount(), 0u);
  }
}

TEST_F(TextLocalizators, AnUnofferedSystemLanguageBeforeAnyChoiceShowsTheDefaultLanguage) {
  // The table has no Japanese column, and ChangeLanguage() is not called here, so the default
  // language has to decide.
  engine::DeviceInfo::setSystemLanguage(SystemLanguage::Japanese);
  for (const TextKind& kind : kKinds) {
    SCOPED_TRACE(kind.localizator);
    load({label(kind, "Title", "title")});
    frames(1);
    EXPECT_EQ(shown("Title"), "Who wants to be rich?");
  }
}

}  // namespace
