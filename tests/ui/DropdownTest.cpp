/*
 * Drives a dropdown through taps and direct calls and checks its value, caption, list and
 * notifications. The scene puts a button beside it, whose click count shows whether a tap went
 * through an open list. Changes are observed on two routes: the onValueChanged signal fills a list
 * of numbers, and the call bound in the scene sends text to a LanguagePicker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "ui/UiFixture.h"

namespace {

using ui_testing::box;
using ui_testing::canvas;

// Takes the operation the dropdown's bound call sends.
class LanguagePicker : public engine::Component {
 public:
  std::vector<std::string> received;
  LanguagePicker() {
    // The view is copied into an owned string, so the record stays valid after the call has ended.
    setMessageHandler("OnChanged", [this](std::string_view id) { received.emplace_back(id); });
  }
};

class DropdownTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    // The caption is no raycast target, so it does not take the taps meant for the dropdown it
    // lies in. The scene gives the Picker object no component; its handler is added below, before
    // a value changes.
    loadScene(R"({"objects":[)" +
              canvas("C", 0,
                     box("Behind", 0, 200, 400, 100, R"({"type":"Button"})") + "," +
                         box("Language", 0, 0, 300, 60,
                             R"({"type":"Dropdown","fields":{"options":["English","Русский","Українська"],"value":0,
                                 "captionText":"C/Language/Caption","onValueChangedTargets":["C/Picker"],"onValueChangedMethods":["OnChanged"]}})",
                             R"({"name":"Caption","components":[{"type":"Text","fields":{"raycastTarget":false}}]})") +
                         R"(,{"name":"Picker"})") +
              "]}");
    picker = object("C/Picker").AddComponent<LanguagePicker>().get();
    dropdown = &component<engine::Dropdown>("C/Language");
    connections.add(dropdown->onValueChanged, [this](int v) { changes.push_back(v); });
    connections.add(component<engine::Button>("C/Behind").onClick, [this] { ++behindClicks; });
  }
  std::string caption() { return component<engine::Text>("C/Language/Caption").text(); }

  engine::Dropdown* dropdown = nullptr;
  LanguagePicker* picker = nullptr;
  std::vector<int> changes;
  int behindClicks = 0;
  // Declared after the records its callbacks write to, so it is destroyed before them.
  engine::ConnectionBag connections;
};

TEST_F(DropdownTest, TheCaptionShowsTheChosenOption) {
  EXPECT_EQ(caption(), "English");
  dropdown->SetValueWithoutNotify(2);
  EXPECT_EQ(caption(), "Українська");
  // The caption follows the new value although no change is announced.
  EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ATapOpensTheListAndChoosingAnItemSetsTheValueAndCloses) {
  tapOn("C/Language");
  ASSERT_TRUE(dropdown->isExpanded());
  EXPECT_TRUE(object("C/Language/Dropdown List/Item 2").activeInHierarchy());
  EXPECT_EQ(engine::FindText(object("C/Language/Dropdown List/Item 1"))->text(), "Русский");

  tapOn("C/Language/Dropdown List/Item 2");
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(changes, std::vector<int>{2});
  // The bound method receives the index as text, while the signal carries the number.
  EXPECT_EQ(picker->received, std::vector<std::string>{"2"});
  EXPECT_EQ(caption(), "Українська");
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(behindClicks, 0);
  // The dropdown counts as closed at once, but the removal of the list and its blocker is checked
  // only after a further frame.
  frames(1);
  EXPECT_EQ(world().findByPath("C/Language/Dropdown List"), nullptr);
  EXPECT_EQ(world().findByPath("Blocker"), nullptr);
}

// The first tap outside is used up by closing the list, so the button counts nothing; only the
// next tap reaches it.
TEST_F(DropdownTest, TappingOutsideTheOpenListClosesItWithoutAChoice) {
  tapOn("C/Language");
  tapOn("C/Behind");
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(behindClicks, 0);
  EXPECT_TRUE(changes.empty());
  tapOn("C/Behind");
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(DropdownTest, ChoosingTheCurrentOptionRaisesNothing) {
  dropdown->setValue(1);
  tapOn("C/Language");
  tapOn("C/Language/Dropdown List/Item 1");
  // The single entry comes from setValue; picking option 1 again adds none.
  EXPECT_EQ(changes, std::vector<int>{1});
}

// With three options, 7 is limited to 2 and -3 to 0, and both limited values are announced.
// Clearing drops the value from 1 to 0 without a fourth entry, and newly added options show their
// first one in the caption.
TEST_F(DropdownTest, ValuesStayWithinTheOptionsAndClearingResetsQuietly) {
  dropdown->setValue(7);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->setValue(-3);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));

  dropdown->setValue(1);
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption(), "");
  dropdown->AddOptions({"Deutsch", "English"});
  EXPECT_EQ(caption(), "Deutsch");
  EXPECT_EQ(changes, (std::vector<int>{2, 0, 1}));
}

// A blocker left behind by a hidden dropdown would go on swallowing taps, so the button has to
// react to the very next one.
TEST_F(DropdownTest, HidingTheDropdownClosesItsList) {
  tapOn("C/Language");
  object("C/Language").SetActive(false);
  frames(1);
  EXPECT_EQ(world().findByPath("Blocker"), nullptr);
  tapOn("C/Behind");
  EXPECT_EQ(behindClicks, 1);
}

}  // namespace
