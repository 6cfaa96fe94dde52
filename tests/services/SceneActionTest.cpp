/*
 * Invokes scene actions parsed from JSON on a small loaded scene and checks which objects end up
 * active and which errors are logged. The entries of an action are independent, so one that fails
 * is reported and the following ones still run.
 */
#include "game/services/SceneAction.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/HeadlessWorld.h"

namespace {

class SceneActionTest : public testing_support::HeadlessWorldTest {
 protected:
  SceneActionTest() {
    // The banner starts hidden and the other objects visible, so showing one and hiding another
    // are both real changes.
    const auto scene = nlohmann::json::parse(R"({"objects": [
      {"name": "Menu", "children": [{"name": "Banner", "active": false}]},
      {"name": "Gameplay"}]})");
    EXPECT_TRUE(world().LoadSceneFromJson(scene, "SceneActionTest"));
    frames(1);
  }
  // The path must name an object in the scene, as the result is dereferenced unchecked.
  bool active(const char* path) { return world().findByPath(path)->activeSelf(); }
};

TEST_F(SceneActionTest, RemoteActionsShowAndHideObjectsAsButtonBindingsDo) {
  const auto action = nlohmann::json::parse(R"([
    {"target": "Menu/Banner", "operation": "SetActive", "argument": "True"},
    {"target": "Gameplay", "operation": "SetActive", "argument": "False"}])")
                          .get<Velquiz::SceneAction>();
  action.Invoke();
  EXPECT_TRUE(active("Menu/Banner"));
  EXPECT_FALSE(active("Gameplay"));
  EXPECT_TRUE(log.messages(engine::LogLevel::Error).empty());
}

// The valid entry stands last, so it takes effect only if both failures before it are passed over.
TEST_F(SceneActionTest, AMissingObjectOrAnOperationNobodyTakesIsAnErrorAndTheRestStillRuns) {
  const auto action = nlohmann::json::parse(R"([
    {"target": "Nowhere", "operation": "SetActive", "argument": "True"},
    {"target": "Menu", "operation": "Fly"},
    {"target": "Menu/Banner", "operation": "SetActive", "argument": "True"}])")
                          .get<Velquiz::SceneAction>();
  action.Invoke();
  EXPECT_TRUE(active("Menu/Banner"));
  EXPECT_EQ(log.messages(engine::LogLevel::Error),
            (std::vector<std::string>{"SceneAction: object 'Nowhere' not found for SetActive",
                                      "SceneAction: nothing on 'Menu' takes Fly"}));
}

}  // namespace
