/*
 * Builds objects from JSON scenes and prefabs and checks field values, references between objects,
 * cloning, and how faulty input is reported. A test component with several kinds of fields is
 * registered by name; loading creates it from its "type" entry and fills it through Reflect().
 * Faults inside a definition are logged while the load still succeeds, so the tests look at both
 * the resulting objects and the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "support/HeadlessWorld.h"

namespace {

// Has a plain value, a list of texts, references to an object and to a component, and a list of
// references, so that one component covers the ways a field can be filled.
class Linker : public engine::Component {
 public:
  int number = 0;
  std::vector<std::string> words;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Linker> peer;
  std::vector<engine::Ref<engine::GameObject>> list;
  // The names given here are the keys looked up under "fields" in the JSON; a key that differs
  // would leave its member unfilled.
  void Reflect(engine::FieldVisitor& f) override {
    f("number", number);
    f("words", words);
    f("target", target);
    f("peer", peer);
    f("list", list);
  }
};
ENGINE_REGISTER_COMPONENT(Linker, "Linker")

class SceneLoadingTest : public testing_support::HeadlessWorldTest {};

TEST_F(SceneLoadingTest, FillsValuesAndResolvesReferencesByPathBeforeAnyAwake) {
  // "A" refers to "B" and "B/Child", which come later in the file, so references can be resolved
  // only once the objects exist. "peer" names an object as well, but ends up pointing at the
  // Linker on it.
  const auto scene = nlohmann::json::parse(R"({"objects":[
    {"name":"A","components":[{"type":"Linker","fields":{
       "number":7,"words":["x","y"],"target":"B/Child","peer":{"ref":"B"},"list":["A","B/Child"]}}]},
    {"name":"B","components":[{"type":"Linker"}],
     "children":[{"name":"Child","active":false}]}
  ]})");
  ASSERT_TRUE(world().LoadSceneFromJson(scene, "test"));
  auto a = world().findByPath("A")->GetComponent<Linker>();
  EXPECT_EQ(a->number, 7);
  EXPECT_EQ(a->words, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(a->target.get(), world().findByPath("B/Child"));
  EXPECT_EQ(a->peer.get(), world().findByPath("B")->GetComponent<Linker>().get());
  // An assertion, because the next line reads the second element and must not run on a shorter
  // list.
  ASSERT_EQ(a->list.size(), 2u);
  EXPECT_EQ(a->list[1].get(), world().findByPath("B/Child"));
  // An inactive object can still be found by its path and be the target of a reference.
  EXPECT_FALSE(world().findByPath("B/Child")->activeSelf());
}

TEST_F(SceneLoadingTest, BadEntriesAreReportedAndTheRestStillLoads) {
  const auto scene = nlohmann::json::parse(R"({"objects":[
    {"name":"A","components":[{"type":"NoSuchThing"},{"type":"Linker","fields":{"number":"seven","target":"Nowhere"}}]}
  ]})");
  // The load counts as successful in spite of three faults. The unknown component is skipped, and
  // the Linker after it is still created although two of its fields can't be filled.
  ASSERT_TRUE(world().LoadSceneFromJson(scene, "test"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown component type 'NoSuchThing' on 'A'"));
  EXPECT_EQ(log.countContaining("Field 'number' of Linker on 'A' could not be read"), 1u);
  EXPECT_EQ(log.countContaining("points at no object"), 1u);
  EXPECT_TRUE(world().findByPath("A")->GetComponent<Linker>());
  // A scene file that doesn't exist is a different matter: with nothing to load, the call returns
  // false.
  EXPECT_FALSE(world().LoadScene("scenes/does-not-exist"));
}

TEST_F(SceneLoadingTest, CloneCopiesValuesAndPointsInnerReferencesIntoTheCopy) {
  auto outside = world().CreateGameObject("Outside");
  auto original = world().LoadPrefabFromJson(nlohmann::json::parse(R"({"name":"Item",
      "components":[{"type":"Linker","fields":{"number":3,"target":"Item/Label"}}],
      "children":[{"name":"Label"}]})"),
                                             "prefabs/Item");
  // A reference from the component to itself, set in code and not through JSON. In the copy it
  // must lead to the copy's own Linker, not back to the original.
  original->GetComponent<Linker>()->peer = original->GetComponent<Linker>();
  EXPECT_TRUE(original->isTemplate());

  auto copy = world().Instantiate(*original, outside.get());
  auto linker = copy->GetComponent<Linker>();
  EXPECT_EQ(copy->name(), "Item(Clone)");
  EXPECT_EQ(copy->parent(), outside.get());
  EXPECT_EQ(linker->number, 3);
  // The original's target was its own child "Label". The copy points at the child with that name
  // below itself, so changes made through it don't reach the template.
  EXPECT_EQ(linker->target.get(), copy->findChild("Label"));
  EXPECT_EQ(linker->peer.get(), linker.get());
  EXPECT_FALSE(copy->isTemplate());
}

TEST_F(SceneLoadingTest, ScenePrefabEntryInstantiatesTheTemplateWithItsOwnName) {
  // The second argument is the name under which the template is kept; the scene entries below
  // refer to it by the same text.
  world().LoadPrefabFromJson(
      nlohmann::json::parse(R"({"name":"Item","components":[{"type":"Linker","fields":{"number":5}}]})"),
      "prefabs/Item");
  ASSERT_TRUE(world().LoadSceneFromJson(
      nlohmann::json::parse(R"({"objects":[{"prefab":"prefabs/Item","name":"First"},{"prefab":"prefabs/Item"}]})"),
      "s"));
  EXPECT_EQ(world().findByPath("First")->GetComponent<Linker>()->number, 5);
  // The second entry gives no name of its own, so it is looked up under the name in the prefab.
  EXPECT_NE(world().findByPath("Item"), nullptr);
}

// Damaged files: a field of the wrong type is reported and the rest of the file still loads.
struct WrongType {
  const char* object;  // one entry of "objects"
  const char* logged;  // part of the line that names the fault
  const char* path;    // an object that must exist afterwards
  bool hasLinker;      // whether that object kept its component
};

class WrongTypedFieldTest : public SceneLoadingTest, public testing::WithParamInterface<WrongType> {};

TEST_P(WrongTypedFieldTest, IsALoadErrorNotAnAbort) {
  const auto& c = GetParam();
  // Wraps the single object in a scene. The same text is used bare as a prefab further down, so
  // one parameter covers both ways of loading.
  const auto scene = nlohmann::json::parse(std::string(R"({"objects":[)") + c.object + "]}");
  ASSERT_TRUE(world().LoadSceneFromJson(scene, "damaged"));
  // Exactly one message is wanted: none would hide the fault, and two would mean that it was
  // reported twice.
  EXPECT_EQ(log.countContaining(c.logged), 1u) << c.object;
  auto* object = world().findByPath(c.path);
  ASSERT_NE(object, nullptr) << c.object;
  EXPECT_EQ(static_cast<bool>(object->GetComponent<Linker>()), c.hasLinker);

  // The same definition as a prefab file, and instantiated from a scene.
  log.clear();
  // The log was emptied just before, so the count below belongs to the prefab alone.
  ASSERT_TRUE(world().LoadPrefabFromJson(nlohmann::json::parse(c.object), "prefabs/Damaged"));
  EXPECT_EQ(log.countContaining(c.logged), 1u) << c.object;
  ASSERT_TRUE(world().LoadSceneFromJson(
      nlohmann::json::parse(R"({"objects":[{"prefab":"prefabs/Damaged","name":"Copy"}]})"), "copy"));
  EXPECT_NE(world().findByPath("Copy"), nullptr);
}

// An object whose name can't be used is called "GameObject", which is why two cases look for that
// path. A component without a usable type is dropped, but the valid one after it stays; a bad
// "enabled" or number costs only that field, not the component. An int ends near 2.1e9, far below
// 5e37, and -1e300 is beyond even a float.
INSTANTIATE_TEST_SUITE_P(
    Fields, WrongTypedFieldTest,
    testing::Values(WrongType{R"({"name":[]})", "Field 'name' of a scene object has the wrong type", "GameObject",
                              false},
                    WrongType{R"({"name":"A","active":"yes"})", "Field 'active' of 'A' has the wrong type", "A", false},
                    WrongType{R"({"name":"A","components":[{"type":5},{"type":"Linker"}]})",
                              "Component on 'A' has no type name", "A", true},
                    WrongType{R"({"name":"A","components":[7]})", "Component on 'A' has no type name", "A", false},
                    WrongType{R"({"name":"A","components":[{"type":"Linker","enabled":1}]})",
                              "Field 'enabled' of Linker on 'A' has the wrong type", "A", true},
                    WrongType{R"({"name":"A","children":[{"name":{}}]})",
                              "Field 'name' of an object under 'A' has the wrong type", "A/GameObject", false},
                    // A fraction beyond an int (converting it would be undefined), alone and in a list.
                    WrongType{R"({"name":"A","components":[{"type":"Linker","fields":{"number":5e37}}]})",
                              "A number of Linker on 'A' is out of range", "A", true},
                    WrongType{R"({"name":"A","components":[{"type":"Linker","fields":{"words":[[-1e300]]}}]})",
                              "A number of Linker on 'A' is out of range", "A", true}));

TEST_F(SceneLoadingTest, ShippedSceneLoads) {
  EXPECT_TRUE(world().LoadScene("scenes/Game"));
  // Only errors fail this test; warnings from the scene would pass.
  EXPECT_TRUE(log.messages(engine::LogLevel::Error).empty());
}

}  // namespace
