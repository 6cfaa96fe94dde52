/*
 * Checks the language picker that sits beside a Dropdown on one scene object. The picker fills the
 * options from the offered languages on the first frame, and a later setValue on the dropdown
 * selects the language at that index. The fixture counts onLanguageChanged events, which shows
 * whether a step really made a selection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "game/localization/LanguageChangerDropdown.h"
#include "game/localization/LanguageController.h"
#include "localization/LocalizationFixture.h"

namespace {

using NimbLocalization::LanguageController;
using NimbLocalization::SystemLanguage;

class LanguagePicker : public localization_test::LocalizationTest {
 protected:
  LanguagePicker() {
    putEnabled(R"({"langs":[10,30,38]})");
    // The handler captures this, so the connection is held as a member and ends together with the
    // fixture.
    changed_ = engine::connect(LanguageController::onLanguageChanged, [this] { ++raised; });
  }

  // A menu object with the dropdown and the picker, as the scene places them.
  engine::Dropdown& placePicker() {
    world().LoadSceneFromJson({{"objects",
                                {{{"name", "LanguageDropdown"},
                                  {"components", {{{"type", "Dropdown"}}, {{"type", "LanguageChangerDropdown"}}}}}}}},
                              "menu");
    auto* object = world().findByPath("LanguageDropdown");
    return *object->GetComponent<engine::Dropdown>();
  }

  int raised = 0;

 private:
  engine::ScopedConnection changed_;
};

TEST_F(LanguagePicker, ListsTheOfferedLanguagesByShownNameWithTheSelectedOneChosen) {
  // Code 38 is the third of the offered 10, 30 and 38, so the chosen index is 2. Setting up the
  // list must not count as a pick, hence no event.
  engine::PreferenceStore::instance().setInt("LocalizationSelected", 38);
  auto& dropdown = placePicker();
  frames(1);
  EXPECT_EQ(dropdown.options(), (std::vector<std::string>{"English", "Русский", "Українська"}));
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(raised, 0);
}

TEST_F(LanguagePicker, SelectedLanguageNotOfferedChoosesTheFirstOption) {
  // Code 22 is not in the offered list, so there is no index for it and the dropdown shows option
  // 0.
  engine::PreferenceStore::instance().setInt("LocalizationSelected", 22);
  auto& dropdown = placePicker();
  frames(1);
  EXPECT_EQ(dropdown.value(), 0);
}

TEST_F(LanguagePicker, PickingAnOptionSelectsItsLanguage) {
  auto& dropdown = placePicker();
  frames(1);
  // Index 1 maps to code 30 in the offered list, which is Russian.
  dropdown.setValue(1);
  EXPECT_EQ(LanguageController::languageSelected(), SystemLanguage::Russian);
  EXPECT_EQ(raised, 1);
}

TEST_F(LanguagePicker, DestroyedPickerNoLongerSelects) {
  auto& dropdown = placePicker();
  frames(1);
  auto* object = world().findByPath("LanguageDropdown");
  // Only the picker component is destroyed. The dropdown stays on the object and still accepts a
  // value, but nothing turns it into a selection any more.
  world().Destroy(*object->GetComponent<NimbLocalization::LanguageChangerDropdown>());
  frames(1);
  dropdown.setValue(1);
  EXPECT_EQ(raised, 0);
}

}  // namespace
