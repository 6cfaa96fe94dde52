/*
 * Drives buttons, toggles and sliders with simulated pointer input in a headless scene and checks
 * their values, looks and events. Most tests share a scene whose widgets are bound by path to a
 * Controller object, where a Receiver logs every bound call as text. Input is queued first and
 * takes effect when a frame runs, so each check follows a frames() call or a tap, which runs one
 * itself. The last test builds its own scene to check bindings in cloned prefabs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui/UiFixture.h"

namespace {

using ui_testing::box;
using ui_testing::canvas;

// Records the operations bound buttons send to its object.
class Receiver : public engine::Component {
 public:
  // One entry for each call, in order, written as the operation with its argument in brackets,
  // such as "OnVolume(1)".
  std::vector<std::string> calls;
  // The handlers capture op by value because the loop variable changes; it points to a string
  // literal, so it stays valid. They also capture this, so the component must outlive any call to
  // them.
  Receiver() {
    for (const char* op : {"OnClickMainMenu", "ToggleSound", "OnVolume"})
      setMessageHandler(
          op, [this, op](std::string_view arg) { calls.push_back(std::string(op) + "(" + std::string(arg) + ")"); });
  }
};

class WidgetsTest : public ui_testing::UiTest {
 protected:
  // The canvas is named C, so all bindings and lookups start with "C/". Positions count from the
  // canvas centre. The slider has none set and so sits in the middle of the screen, which the
  // dragging test relies on.
  void SetUp() override {
    loadScene(
        R"({"objects":[)" +
        canvas(
            "C", 0,
            box("Menu", 0, 300, 200, 80,
                R"({"type":"Button","fields":{"onClickTargets":["C/Controller", "C/Panel"],"onClickMethods":["OnClickMainMenu","SetActive"],"onClickArguments":["","False"]}})") +
                "," +
                box("Sound", 0, 150, 200, 80,
                    R"({"type":"Toggle","fields":{"isOn":true,"graphic":"C/Sound/Check","onValueChangedTargets":["C/Controller"],"onValueChangedMethods":["ToggleSound"]}})",
                    box("Check", 0, 0, 40, 40)) +
                "," +
                R"({"name":"Volume","components":[{"type":"RectTransform","fields":{"sizeDelta":[400,40]}},{"type":"Image"},
                            {"type":"Slider","fields":{"value":0.25,"fillRect":"C/Volume/Fill","onValueChangedTargets":["C/Controller"],"onValueChangedMethods":["OnVolume"]}}],
                          "children":[{"name":"Fill","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"Image","fields":{"raycastTarget":false}}]}]})" +
                R"(,{"name":"Controller"},{"name":"Panel"})") +
        "]}");
    // Added once the scene is loaded, since the Controller object must exist first. The pointer is
    // only borrowed.
    receiver = object("C/Controller").AddComponent<Receiver>().get();
  }
  Receiver* receiver = nullptr;
};

TEST_F(WidgetsTest, ButtonCallsBoundInTheSceneRunBeforeSubscribersAndCanHidePanels) {
  std::vector<std::string> order;
  auto connection = engine::connect(component<engine::Button>("C/Menu").onClick, [&] {
    // Copies the log at the moment the subscriber runs. The bound call can be in the copy only if
    // it came earlier.
    order = receiver->calls;
    order.push_back("onClick");
  });
  tapOn("C/Menu");
  // SetActive went to the Panel, the second target, so the receiver saw only the first call. Its
  // empty argument leaves the brackets empty.
  EXPECT_EQ(order, (std::vector<std::string>{"OnClickMainMenu()", "onClick"}));
  EXPECT_FALSE(object("C/Panel").activeSelf());
}

TEST_F(WidgetsTest, AToggleFlipsOnATapAndShowsItsMarkOnlyWhileOn) {
  auto& toggle = component<engine::Toggle>("C/Sound");
  std::vector<bool> values;
  auto connection = engine::connect(toggle.onValueChanged, [&](bool v) { values.push_back(v); });
  auto& check = component<engine::Image>("C/Sound/Check");
  EXPECT_FLOAT_EQ(check.visibility(), 1.0f);

  tapOn("C/Sound");
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FLOAT_EQ(check.visibility(), 0.0f);
  // The mark must also vanish from what is drawn, not just report that it is hidden.
  EXPECT_FLOAT_EQ(check.drawColor(1.0f).a, 0.0f);
  tapOn("C/Sound/Check");  // the mark is inside the toggle, so it takes the tap for it
  EXPECT_TRUE(toggle.isOn());
  toggle.setIsOn(true);  // no change, no event
  // This does change the value, from on to off, but silently, so both lists below still hold only
  // the two taps.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_EQ(values, (std::vector<bool>{false, true}));
  // The scene gives no argument for this binding, so the method receives the new value as text.
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"ToggleSound(False)", "ToggleSound(True)"}));
}

TEST_F(WidgetsTest, ASliderKeepsItsValueInRangeAndItsFillFollows) {
  auto& slider = component<engine::Slider>("C/Volume");
  auto& fill = *object("C/Volume/Fill").GetComponent<engine::RectTransform>();
  // The fill's left anchor stays at 0 and its right anchor is the slider's value as a fraction of
  // the range, here the starting 0.25.
  EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.25f);
  slider.setValue(1.5f);
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  EXPECT_FLOAT_EQ(fill.anchorMax().x, 1.0f);
  // The value stays 1, which is inside the new range of 0 to 100 and already whole, so neither
  // this nor the next call sends an event.
  slider.setMaxValue(100);
  slider.setWholeNumbers(true);
  // Rounds to 42, and 42 of 100 moves the fill to 0.42.
  slider.setValue(42.4f);
  EXPECT_FLOAT_EQ(slider.value(), 42.0f);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.42f);
  EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.42f);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnVolume(1)", "OnVolume(42)"}));
}

TEST_F(WidgetsTest, DraggingOnASliderSetsItsValueFromThePointer) {
  auto& slider = component<engine::Slider>("C/Volume");
  // The bar spans x 70..470 on the screen.
  using Type = engine::InputEvent::Type;
  // The value is the distance from the bar's left end over its width: (170 - 70) / 400 = 0.25. The
  // next point gives (370 - 70) / 400 = 0.75.
  ui->input().push(engine::InputEvent::pointer(Type::PointerDown, {170, 480}));
  frames(1);
  EXPECT_NEAR(slider.value(), 0.25f, 1e-4);
  ui->input().push(engine::InputEvent::pointer(Type::PointerMove, {370, 470}));
  frames(1);
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4);
  // Far past the right end the value stops at 1. The move and the release are both handled in the
  // one frame that follows.
  ui->input().push(engine::InputEvent::pointer(Type::PointerMove, {900, 470}));
  ui->input().push(engine::InputEvent::pointer(Type::PointerUp, {900, 470}));
  frames(1);
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST_F(WidgetsTest, ColourTintFollowsThePressAndTheInteractableFlag) {
  auto& button = component<engine::Button>("C/Menu");
  auto& image = component<engine::Image>("C/Menu");
  frames(1);
  EXPECT_EQ(image.tint(), engine::Color::white());
  // Only a press is sent, with no release, so the button is still held when the tint is read.
  ui->input().push(
      engine::InputEvent::pointer(engine::InputEvent::Type::PointerDown, *ui->screenPointOf(object("C/Menu"))));
  frames(1);
  EXPECT_EQ(image.tint(), button.colors().pressedColor);
  // The pointer is still down here, so this also shows that the disabled colour wins over the
  // pressed one.
  button.setInteractable(false);
  frames(1);
  EXPECT_EQ(image.tint(), button.colors().disabledColor);
  EXPECT_EQ(image.color(), engine::Color::white());  // the widget's own colour is left alone
}

}  // namespace

namespace {

// A separate fixture, so the scene starts without the widgets that WidgetsTest loads.
class ClonedWidgetsTest : public ui_testing::UiTest {};

TEST_F(ClonedWidgetsTest, ACloneKeepsItsBindingsInsideItself) {
  loadScene(R"({"objects":[)" + ui_testing::canvas("C", 0, "") + "]}");
  // The button's target path begins at the prefab's own root. Each clone has to resolve it to its
  // own child, or a tap on one would show the mark in another.
  auto answer = world().LoadPrefabFromJson(
      nlohmann::json::parse(
          R"({"name":"Answer","components":[{"type":"RectTransform","fields":{"sizeDelta":[200,60]}},{"type":"Image"},
          {"type":"Button","fields":{"onClickTargets":["Answer/Chosen"],"onClickMethods":["SetActive"],"onClickArguments":["True"]}}],
        "children":[{"name":"Chosen","active":false,"components":[{"type":"Image","fields":{"raycastTarget":false}}]}]})"),
      "prefabs/Answer");
  auto first = world().Instantiate(*answer, &object("C"));
  auto second = world().Instantiate(*answer, &object("C"));
  // Both clones start in the same place. Moving one by 200, more than its height of 60, lets the
  // tap reach only the other.
  second->GetComponent<engine::RectTransform>()->setAnchoredPosition({0, 200});
  tapOn(first->path());
  EXPECT_TRUE(first->findChild("Chosen")->activeSelf());
  EXPECT_FALSE(second->findChild("Chosen")->activeSelf());
  EXPECT_FALSE(answer->findChild("Chosen")->activeSelf());
}

}  // namespace
