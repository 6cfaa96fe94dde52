/*
 * Checks the lifetime rules of SingletonMono in a headless world that is stepped by frames: which
 * copy becomes the instance, how one is made on demand, and when one may be made again after
 * destruction. Counter carries a value that tells copies apart, and its awake hook adds the object
 * name to a shared list that the fixture clears before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "game/foundation/SingletonMono.h"
#include "support/HeadlessWorld.h"

namespace {

std::vector<std::string> awakened;

class Counter final : public Velquiz::SingletonMono<Counter> {
 public:
  int value = 0;
  // Exposing the field here is what lets the "fields" part of the scene JSON set it.
  void Reflect(engine::FieldVisitor& f) override { f("value", value); }

 protected:
  void AwakeSingleton() override { awakened.push_back(gameObject().name()); }
};
// The registered name has to match the "type" text in counterObject, or the JSON could not name
// this component.
ENGINE_REGISTER_COMPONENT(Counter, "Counter")

// Looks the singleton up from its own destruction step, as shutdown code does.
class LateReader final : public engine::Component {
 public:
  bool looked = false;
  Counter* seen = nullptr;

 protected:
  void OnDestroy() override {
    looked = true;
    seen = Counter::instance();
  }
};

class SingletonMonoTest : public testing_support::HeadlessWorldTest {
 protected:
  SingletonMonoTest() { awakened.clear(); }

  // In the nested braces, the outermost pair after "components" makes an array and the next one
  // its single object.
  static nlohmann::json counterObject(const std::string& name, int value) {
    return {{"name", name}, {"components", {{{"type", "Counter"}, {"fields", {{"value", value}}}}}}};
  }
};

TEST_F(SingletonMonoTest, SecondCopyInTheSceneIsDeactivatedAndDestroyed) {
  world().LoadSceneFromJson({{"objects", {counterObject("First", 1), counterObject("Second", 2)}}}, "s");
  // The hook does not run for the rejected copy, so set-up work placed there happens once.
  EXPECT_EQ(awakened, (std::vector<std::string>{"First"}));
  auto second = world().findByPath("Second")->ref();
  EXPECT_FALSE(second->activeSelf());
  // The copy is inactive at once, but it is destroyed only as the frame runs; the reference turns
  // false after that.
  frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(Counter::instance()->value, 1);
}

TEST_F(SingletonMonoTest, AccessWithNoObjectCreatesOneNamedAfterTheType) {
  Counter* created = Counter::instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->gameObject().name(), "Counter");
  EXPECT_TRUE(created->gameObject().isPersistent());
  EXPECT_EQ(awakened, (std::vector<std::string>{"Counter"}));
  EXPECT_EQ(Counter::instance(), created);
}

TEST_F(SingletonMonoTest, InactiveTemplateIsClonedWithItsValues) {
  world().LoadPrefabFromJson(counterObject("CounterTemplate", 7), "prefabs/Counter");
  Counter* made = Counter::instance();
  ASSERT_NE(made, nullptr);
  // A Counter built from scratch would hold 0, so the 7 proves that the template was cloned.
  EXPECT_EQ(made->value, 7);
  EXPECT_FALSE(made->gameObject().isTemplate());
  EXPECT_TRUE(made->gameObject().isPersistent());
}

TEST_F(SingletonMonoTest, NoResurrectionInTheFrameOfTheDestruction) {
  auto first = Counter::instance();
  const int firstId = first->GetInstanceID();
  auto reader = world().CreateGameObject("Reader")->AddComponent<LateReader>();
  // Both objects are destroyed in the same frame, the counter first, so the reader's OnDestroy
  // asks for an instance that is already on its way out.
  world().Destroy(first->gameObject());
  world().Destroy(reader->gameObject());
  // This shared pointer keeps the component alive past its destruction; without it the fields
  // could not be read after the frame.
  auto reading = reader.lock();  // keep the reader to look at what it saw
  frames(1);
  ASSERT_TRUE(reading->looked);
  EXPECT_EQ(reading->seen, nullptr);
  // The lookup during shutdown also left no new object behind.
  EXPECT_FALSE(world().Find("Counter"));
  frames(1);
  Counter* again = Counter::instance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), firstId);
}

TEST_F(SingletonMonoTest, SceneLoadKeepsTheInstanceAndRemovesTheNewSceneCopy) {
  world().LoadSceneFromJson({{"objects", {counterObject("Kept", 1), {{"name", "Scenery"}}}}}, "a");
  // 42 appears in neither scene, so finding it after the second load proves that the same object
  // lived on.
  Counter::instance()->value = 42;
  world().LoadSceneFromJson({{"objects", {counterObject("Fresh", 2)}}}, "b");
  frames(1);
  EXPECT_EQ(Counter::instance()->value, 42);
  EXPECT_EQ(Counter::instance()->gameObject().name(), "Kept");
  // An ordinary object goes away with its scene, unlike the singleton loaded beside it.
  EXPECT_EQ(world().findByPath("Scenery"), nullptr);
  EXPECT_EQ(world().findByPath("Fresh"), nullptr);
}

}  // namespace
