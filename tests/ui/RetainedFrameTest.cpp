/*
 * Checks that a FrameBuilder which keeps its work between frames gives the same drawing as one
 * that starts afresh. The usual path is to build with the kept builder, make one change, build
 * again, then have a fresh builder with keeping switched off draw the same world and compare the
 * two. The changes come from a hand-written list, from the property rows of the registered
 * components and from a button's touch handlers. Further tests look at the revision, the count of
 * rebuilt nodes, the geometry lookup and the builder's own check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputQueue.h"
#include "engine/render/Drawable.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FrameBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UiFixture.h"

namespace {

using ui_testing::box;
using ui_testing::canvas;

// A canvas with the kinds of objects whose drawing is kept between frames: a group, an
// image, a text, a layout row, a button, a nested canvas sorted on its own, and a sprite in
// the world; `extra` objects go into the group after the others.
std::string sceneWith(const std::string& extra) {
  // `extra` is spliced in straight after the last box of the group, so it must be empty or begin
  // with a comma. The reference resolution equals the 540x960 screen, which makes a canvas unit a
  // pixel. The std::string around the second literal is needed because two literals can't be
  // joined with +.
  return R"({"objects":[{"name":"Sprite","components":[{"type":"Transform"},{"type":"SpriteRenderer","fields":{"size":[1,1]}}]},)" +
         std::string(R"({"name":"Camera","components":[{"type":"Camera"}]},)") +
         R"({"name":"C","components":[{"type":"Canvas"},{"type":"GraphicRaycaster"},{"type":"CanvasScaler","fields":{"uiScaleMode":"ScaleWithScreenSize","referenceResolution":[540,960]}}],"children":[)" +
         R"({"name":"Panel","components":[{"type":"RectTransform","fields":{"sizeDelta":[400,600]}},{"type":"CanvasGroup"}],"children":[)" +
         box("Icon", 0, 200, 80, 80) + "," +
         R"({"name":"Label","components":[{"type":"RectTransform","fields":{"sizeDelta":[300,60]}},{"type":"Text","fields":{"text":"Hello"}}]},)" +
         R"({"name":"Row","components":[{"type":"RectTransform","fields":{"anchoredPosition":[0,-100],"sizeDelta":[300,60]}},{"type":"HorizontalLayoutGroup","fields":{"spacing":10}}],"children":[)" +
         box("A", 0, 0, 50, 50) + "," + box("B", 0, 0, 50, 50) + "]}," +
         box("Go", 0, -200, 200, 80, R"({"type":"Button"})") + extra + "]}," +
         R"({"name":"Popup","components":[{"type":"RectTransform","fields":{"sizeDelta":[200,200]}},{"type":"Canvas","fields":{"overrideSorting":true,"sortingOrder":5}}],"children":[)" +
         box("Inside", 0, 0, 100, 100) + "]}]}]}";
}
const std::string kScene = sceneWith("");

// The builder lives as long as one test and carries its kept nodes from build to build. What the
// change functions need is public, because they are lambdas outside the class.
class RetainedFrameTest : public ui_testing::UiTest {
 public:
  // The tests compare with a full build themselves and report what differs, instead of the
  // builder's own check stopping the program.
  RetainedFrameTest() { builder.setChecked(false); }
  engine::World& scene() { return world(); }
  // Takes screen pixels with y down. The event merely waits in the queue until the frame that
  // follows, so without that frame the button would not yet know of the pointer.
  void hover(float x, float y) {
    ui->input().push(engine::InputEvent::pointer(engine::InputEvent::Type::PointerMove, {x, y}));
    frames(1);
  }

 protected:
  void SetUp() override {
    loadScene(kScene);
    frames(2);
  }
  // The sprite library is shared by the whole program, and one of the changes defines a sprite in
  // it; without the reset that shape would carry over into later tests.
  void TearDown() override { engine::SpriteLibrary::reset(); }
  // Returns a copy, because the next build writes into the same `frame`; a list taken before a
  // change has to stay as it was to be compared with the one after it.
  engine::DrawList kept() {
    builder.build(world(), renderer.size(), frame);
    return frame;
  }
  // Builds the present world from nothing and leaves the touch targets in `fullHits`. It has to
  // run after the change and before sameHits, which would otherwise compare with the targets of an
  // earlier build or with none.
  engine::DrawList full() {
    engine::FrameBuilder fresh;
    fresh.setRetained(false);
    engine::DrawList out;
    fresh.build(world(), renderer.size(), out);
    fullHits = fresh.hits();
    return out;
  }
  // The touch targets of the kept builder against those of the last full build.
  bool sameHits() const {
    const auto& hits = builder.hits();
    // The order counts as well as the content, since the lists are compared place by place. Equal
    // sizes are settled first, so the loop can index both lists by one counter.
    if (hits.size() != fullHits.size()) return false;
    for (std::size_t i = 0; i < hits.size(); ++i)
      if (hits[i].object.lock() != fullHits[i].object.lock() || !(hits[i].rect == fullHits[i].rect) ||
          !(hits[i].fromScreen == fullHits[i].fromScreen))
        return false;
    return true;
  }

  engine::FrameBuilder builder;
  engine::DrawList frame;
  std::vector<engine::HitTarget> fullHits;
};

// One edit to the scene, run between two builds; it gets the fixture so that it can reach objects
// by path or move the pointer.
struct Change {
  const char* name;
  std::function<void(RetainedFrameTest&)> apply;
};

class RetainedFrameChanges : public RetainedFrameTest, public testing::WithParamInterface<Change> {};

// Each change, made between two builds, shows in the kept frame exactly as in a full build.
TEST_P(RetainedFrameChanges, ShowInTheNextFrameAsInAFullBuild) {
  // The first build has nothing to reuse. The second runs on an unchanged world, so `before` is
  // already a kept frame and the change meets nodes that are really being reused.
  kept();
  const engine::DrawList before = kept();
  // A change may show in the touch targets alone, for instance when a group stops blocking
  // raycasts, so their number is noted beside the drawing.
  const auto hitsBefore = builder.hits().size();
  GetParam().apply(*this);
  const engine::DrawList after = kept();
  const engine::DrawList expected = full();
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(sameHits());
  // The change must be one that shows, or the case proves nothing.
  EXPECT_TRUE(!(after == before) || builder.hits().size() != hitsBefore);
}

using engine::Vector2;
using engine::Vector3;
// The path must lead to an object that has a T: both results are dereferenced at once, so a
// misspelt path ends the program instead of failing a check.
template <typename T>
T& the(RetainedFrameTest& t, const std::string& path) {
  return *t.scene().findByPath(path)->GetComponent<T>();
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, RetainedFrameChanges,
    testing::Values(
        Change{"ImageColour", [](auto& f) { the<engine::Image>(f, "C/Panel/Icon").setColor(engine::Color::black()); }},
        Change{"ImageSprite", [](auto& f) { the<engine::Image>(f, "C/Panel/Icon").setSprite("Circle"); }},
        Change{"ImageFill",
               [](auto& f) {
                 // Both setters are needed for a visible change: the amount matters to a filled
                 // image, and a filled image at the whole amount looks as it did before.
                 auto& image = the<engine::Image>(f, "C/Panel/Icon");
                 image.setType(engine::Image::Type::Filled);
                 image.setFillAmount(0.5f);
               }},
        Change{"Text", [](auto& f) { the<engine::Text>(f, "C/Panel/Label").setText("Goodbye"); }},
        Change{"TextSize", [](auto& f) { the<engine::Text>(f, "C/Panel/Label").setFontSize(30); }},
        Change{"TextAlignment",
               [](auto& f) { the<engine::Text>(f, "C/Panel/Label").setAlignment(engine::TextAnchor::LowerRight); }},
        Change{"Position",
               [](auto& f) {
                 // The panel itself holds no image; what moves is its children, so this shows
                 // whether a parent's change reaches nodes kept below it.
                 the<engine::RectTransform>(f, "C/Panel").setAnchoredPosition(Vector2{30, 40});
               }},
        Change{"Size",
               [](auto& f) {
                 the<engine::RectTransform>(f, "C/Panel/Icon").setSizeDelta(Vector2{20, 90});
               }},
        Change{"Rotation",
               [](auto& f) {
                 // Turning the group changes the touch targets too, as each maps screen points
                 // back into its own rectangle through `fromScreen`.
                 the<engine::RectTransform>(f, "C/Panel").setLocalEulerAngles(Vector3{0, 0, 30});
               }},
        Change{"Scale",
               [](auto& f) {
                 the<engine::RectTransform>(f, "C/Panel/Row").setLocalScale(Vector3{2, 2, 1});
               }},
        Change{"Stretch", [](auto& f) { the<engine::RectTransform>(f, "C/Panel/Icon").stretchToParent(); }},
        Change{"GroupAlpha", [](auto& f) { the<engine::CanvasGroup>(f, "C/Panel").setAlpha(0.5f); }},
        Change{"GroupNotInteractable", [](auto& f) { the<engine::CanvasGroup>(f, "C/Panel").setInteractable(false); }},
        Change{"GroupNotBlocking", [](auto& f) { the<engine::CanvasGroup>(f, "C/Panel").setBlocksRaycasts(false); }},
        Change{"LayoutSpacing", [](auto& f) { the<engine::HorizontalLayoutGroup>(f, "C/Panel/Row").setSpacing(40); }},
        Change{"ButtonNotInteractable", [](auto& f) { the<engine::Button>(f, "C/Panel/Go").setInteractable(false); }},
        Change{"ButtonHovered", [](auto& f) { f.hover(270, 680); }},
        Change{"ComponentDisabled", [](auto& f) { the<engine::Image>(f, "C/Panel/Icon").setEnabled(false); }},
        Change{"ObjectHidden", [](auto& f) { f.scene().findByPath("C/Panel/Row/A")->SetActive(false); }},
        Change{"ObjectMoved",
               [](auto& f) { f.scene().findByPath("C/Panel/Icon")->setParent(f.scene().findByPath("C/Popup")); }},
        Change{"NestedSorting", [](auto& f) { the<engine::Canvas>(f, "C/Popup").setSortingOrder(-5); }},
        Change{"Scaler",
               [](auto& f) {
                 // Twice the reference on the same 540x960 screen halves the scale to 0.5, so the
                 // whole canvas has to be laid out again.
                 the<engine::CanvasScaler>(f, "C").setReferenceResolution(Vector2{1080, 1920});
               }},
        Change{"SpriteLibrary",
               [](auto&) {
                 // No object in the scene is touched here: the change is made to the shared
                 // library, and the kept nodes that use the sprite must still be drawn anew.
                 engine::ShapeStyle style;
                 style.kind = engine::ShapeKind::Ellipse;
                 engine::SpriteLibrary::define("", style);
               }},
        Change{"WorldSpriteColour",
               [](auto& f) { the<engine::SpriteRenderer>(f, "Sprite").setColor(engine::Color::black()); }},
        Change{"WorldPosition",
               [](auto& f) {
                 the<engine::Transform>(f, "Sprite").Translate(Vector3{1, 0, 0});
               }}),
    [](const testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

TEST_F(RetainedFrameTest, AnUnchangedFrameKeepsItsRevisionAndLaysOutNothingAgain) {
  kept();
  const auto revision = kept().revision;
  // The count belongs to the latest build and does not add up over several: the first build lays
  // out the whole scene, yet 4 is expected further down. It must therefore be read before another
  // kept().
  const int rebuilt = builder.nodesRebuilt();
  EXPECT_EQ(kept().revision, revision);
  EXPECT_EQ(builder.nodesRebuilt(), rebuilt);

  // One image recoloured: it and the canvas above it, nothing else.
  the<engine::Image>(*this, "C/Panel/Icon").setColor(engine::Color::black());
  EXPECT_NE(kept().revision, revision);
  // C, Panel, Icon, and Popup: a nested canvas is walked whenever its parent is.
  EXPECT_EQ(builder.nodesRebuilt(), 4);
}

TEST_F(RetainedFrameTest, ASetterThatDoesNotChangeTheValueChangesNothing) {
  kept();
  const auto revision = kept().revision;
  // These are the values the scene already has: the label's text is Hello, and the panel gives no
  // anchoredPosition, so it stands at 0, 0.
  the<engine::Text>(*this, "C/Panel/Label").setText("Hello");
  the<engine::RectTransform>(*this, "C/Panel").setAnchoredPosition(Vector2{0, 0});
  EXPECT_EQ(kept().revision, revision);
}

TEST_F(RetainedFrameTest, GeometryOfKeptObjectsStaysKnownAndHiddenOnesHaveNone) {
  kept();
  // In this second build the nodes are reused rather than laid out, so the lookups below show that
  // geometry survives being kept.
  kept();
  EXPECT_TRUE(builder.geometryOf(*world().findByPath("C/Panel/Row/B")));
  EXPECT_TRUE(builder.geometryOf(*world().findByPath("Sprite")));
  world().findByPath("C/Panel/Row")->SetActive(false);
  kept();
  // B is still active by itself; it loses its geometry because its parent Row is hidden. Icon,
  // outside the row, keeps its own.
  EXPECT_FALSE(builder.geometryOf(*world().findByPath("C/Panel/Row/B")));
  EXPECT_TRUE(builder.geometryOf(*world().findByPath("C/Panel/Icon")));
}

// Draws a square whose colour it changes without telling the frame builder: what the check
// of kept frames is there to catch.
class SilentChanger : public engine::Component, public engine::Drawable {
 public:
  void draw(const engine::DrawContext& context) override {
    engine::ShapeCommand shape;
    shape.toScreen = context.toScreen;
    shape.rect = context.rect;
    shape.color = dark ? engine::Color::black() : engine::Color::white();
    context.add(shape);
  }
  // A plain field without a setter, so writing to it marks nothing as changed.
  bool dark = false;
};

TEST_F(RetainedFrameTest, TheCheckStopsAtAChangeThatWasNotMarked) {
  // In this style the child process starts the program again and runs this test from its beginning
  // up to the death statement, rather than forking in the middle of a process that may have
  // threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto changer = world().findByPath("C/Panel/Icon")->AddComponent<SilentChanger>();
  builder.setChecked(true);
  // This build has to pass the check: the square is still white in both versions. It also gives
  // the next build a kept node that has gone stale.
  kept();
  changer->dark = true;
  EXPECT_DEATH(kept(), "kept frame differs from a full build");
}

// Every drawn property of every class that declares them, each changed alone through its row
// between two kept builds: the drawing was marked changed and the kept frame is the full
// build's. The component changed is the first of its class in the subject below (a filled
// image over a row of a mark, a caption and a rich text, its children sized by the row),
// else anywhere in the scene, else one added to the subject.
const std::string kSubject =
    R"(,{"name":"Subject","components":[{"type":"RectTransform","fields":{"anchoredPosition":[0,100],"sizeDelta":[240,120]}},)"
    R"({"type":"Image","fields":{"type":"Filled","fillAmount":0.4}},)"
    R"({"type":"HorizontalLayoutGroup","fields":{"childControlWidth":true,"childControlHeight":true}}],"children":[)" +
    box("Mark", 0, 0, 40, 40, R"({"type":"LayoutElement","fields":{"preferredWidth":30}})") + "," +
    R"({"name":"Caption","components":[{"type":"RectTransform"},{"type":"Text","fields":{"text":"Subject"}}]},)"
    R"({"name":"Rich","components":[{"type":"RectTransform"},{"type":"TextMeshProUGUI","fields":{"text":"Rich"}}]}]})";

// Searches depth first: an object's own components, then each child with everything below it, so
// the nearest match on the way down wins. Gives null when the class is absent. The pointer is
// borrowed and lasts as long as the component does.
engine::Component* firstOfClass(engine::GameObject& go, const std::string& name) {
  for (const auto& c : go.components())
    if (engine::ComponentRegistry::nameOf(*c) == name) return c.get();
  for (const auto& child : go.children())
    if (engine::Component* found = firstOfClass(*child, name)) return found;
  return nullptr;
}

struct PropertyCase {
  std::string component;
  std::string property;
};
void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.component << "." << c.property; }

// Runs while the tests are being registered, before a world exists, so it asks a throwaway
// instance of each class for its rows. Classes that can't be created or declare no properties add
// no cases; a newly registered class with properties is covered without an edit here.
std::vector<PropertyCase> everyDrawnProperty() {
  std::vector<PropertyCase> out;
  for (const std::string& name : engine::ComponentRegistry::names()) {
    const auto probe = engine::ComponentRegistry::create(name);
    if (probe && probe->properties())
      for (const auto& p : probe->properties()->all()) out.push_back({name, p.name});
  }
  return out;
}

class DrawnProperties : public RetainedFrameTest, public testing::WithParamInterface<PropertyCase> {
 protected:
  // Replaces the base SetUp instead of calling it, because this scene has the subject added. The
  // search, and the adding if need be, come before the two frames, so that a new component has
  // been through them when the test starts.
  void SetUp() override {
    loadScene(sceneWith(kSubject));
    const std::string& name = GetParam().component;
    subject = firstOfClass(*world().findByPath("C/Panel/Subject"), name);
    for (const auto& root : world().roots())
      if (!subject) subject = firstOfClass(*root, name);
    if (!subject) {
      // The object shares ownership of the new component, so the raw pointer stays good after
      // `added` goes out of scope.
      auto added = engine::ComponentRegistry::create(name);
      world().findByPath("C/Panel/Subject")->addComponent(added);
      subject = added.get();
    }
    frames(2);
  }
  engine::Component* subject = nullptr;
};

TEST_P(DrawnProperties, AChangeIsMarkedAndShowsAsInAFullBuild) {
  // A copy of the list, so the iterator found in it stays valid while the component is being
  // changed.
  const auto properties = subject->properties()->all();
  const auto property =
      std::find_if(properties.begin(), properties.end(), [](const auto& p) { return p.name == GetParam().property; });
  ASSERT_NE(property, properties.end());
  kept();
  kept();
  // Read after the builds and right before the change, so that a rise can come from the property
  // alone.
  const auto version = world().drawVersion();
  property->change(*subject);
  EXPECT_GT(world().drawVersion(), version) << "the change was not marked";
  const engine::DrawList after = kept();
  // The call to full() also refreshes `fullHits` for the next line. Unlike the hand-written
  // changes, these are not required to alter the picture, only to be marked and to match.
  EXPECT_EQ(engine::FirstDifference(after, full()), "");
  EXPECT_TRUE(sameHits());
}

// Whole vectors are compared, so adding, dropping or reordering a property fails here until the
// list is brought up to date. Image is filtered by `inFiles`; the button's list is taken
// unfiltered, which is why it ends with `pressed` and `hovered`.
TEST(DrawnPropertyLists, NameWhatFilesHoldAndLeaveOutRunTimeState) {
  std::vector<std::string> image, button;
  for (const auto& p : engine::Image::drawnProperties().all())
    if (p.inFiles) image.push_back(p.name);
  for (const auto& p : engine::Button().properties()->all()) button.push_back(p.name);
  EXPECT_EQ(image, (std::vector<std::string>{"color", "raycastTarget", "sprite", "type", "fillMethod", "fillOrigin",
                                             "fillAmount", "fillClockwise", "preserveAspect", "shape"}));
  EXPECT_EQ(button,
            (std::vector<std::string>{"interactable", "transition", "targetGraphic", "colors", "pressed", "hovered"}));
}

INSTANTIATE_TEST_SUITE_P(EveryClass, DrawnProperties, testing::ValuesIn(everyDrawnProperty()),
                         [](const testing::TestParamInfo<PropertyCase>& named) {
                           // Joined by an underscore, not by the dot that PrintTo writes, because
                           // test names may not contain a dot.
                           return named.param.component + "_" + named.param.property;
                         });

// The touch states of a button, reached the way the event system delivers them (without a
// frame in between), show in the next kept frame exactly as in a full build.
struct TouchStep {
  const char* name;
  // Brings the button into the state from which `step` starts; it is empty where the step begins
  // with an untouched button.
  std::function<void(engine::Button&)> before;
  std::function<void(engine::Button&)> step;
};

void PrintTo(const TouchStep& step, std::ostream* out) { *out << step.name; }

class ButtonTouchStates : public RetainedFrameTest, public testing::WithParamInterface<TouchStep> {};

// The handlers are called directly and no frame runs, so a new look has to reach the kept builder
// through the button's own marking. `before` is drawn with the starting state already in place,
// which leaves `step` as the one difference.
TEST_P(ButtonTouchStates, ShowInTheNextFrameAsInAFullBuild) {
  auto& button = the<engine::Button>(*this, "C/Panel/Go");
  GetParam().before(button);
  kept();
  const engine::DrawList before = kept();
  GetParam().step(button);
  const engine::DrawList after = kept();
  const engine::DrawList expected = full();
  EXPECT_EQ(engine::FirstDifference(after, expected), "");
  // Compares two correct pictures, the full build and the one before the step, so a stale kept
  // frame can't be mistaken for a step without effect.
  EXPECT_NE(engine::FirstDifference(expected, before), "") << "the step changes nothing on the screen";
}

const engine::PointerEventData kTouch{};
INSTANTIATE_TEST_SUITE_P(EveryStep, ButtonTouchStates,
                         testing::Values(TouchStep{"Enter", [](auto&) {}, [](auto& b) { b.OnPointerEnter(kTouch); }},
                                         TouchStep{"Exit", [](auto& b) { b.OnPointerEnter(kTouch); },
                                                   [](auto& b) { b.OnPointerExit(kTouch); }},
                                         TouchStep{"Down", [](auto&) {}, [](auto& b) { b.OnPointerDown(kTouch); }},
                                         TouchStep{"Up", [](auto& b) { b.OnPointerDown(kTouch); },
                                                   [](auto& b) { b.OnPointerUp(kTouch); }},
                                         TouchStep{"DownWhileHovered", [](auto& b) { b.OnPointerEnter(kTouch); },
                                                   [](auto& b) { b.OnPointerDown(kTouch); }},
                                         TouchStep{"UpWhileHovered",
                                                   [](auto& b) {
                                                     // The pointer arrives before it presses, so when it
                                                     // is lifted without leaving the button falls back to
                                                     // its hovered look, not to its plain one.
                                                     b.OnPointerEnter(kTouch);
                                                     b.OnPointerDown(kTouch);
                                                   },
                                                   [](auto& b) { b.OnPointerUp(kTouch); }},
                                         TouchStep{"LeftWhilePressed",
                                                   [](auto& b) {
                                                     b.OnPointerEnter(kTouch);
                                                     b.OnPointerDown(kTouch);
                                                   },
                                                   [](auto& b) {
                                                     // The pointer leaves first and is lifted outside, so
                                                     // the button ends neither hovered nor pressed,
                                                     // although it started as both.
                                                     b.OnPointerExit(kTouch);
                                                     b.OnPointerUp(kTouch);
                                                   }}),
                         [](const testing::TestParamInfo<TouchStep>& named) { return std::string(named.param.name); });

}  // namespace
