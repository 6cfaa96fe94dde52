/*
 * Checks two moving decorations, each loaded alone from a short scene: an element that turns at a
 * steady speed, and a money note that drifts down and hides once it is low enough.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/MoneyObject.h"
#include "game/screens/UIRotate.h"
#include "support/HeadlessWorld.h"

namespace {

class DecorationsTest : public testing_support::HeadlessWorldTest {
 protected:
  engine::GameObject& load(const std::string& json) {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(world().LoadSceneFromJson(nlohmann::json::parse(json), "decorations"));
    return *world().roots().front();
  }
};

TEST_F(DecorationsTest, UIRotateTurnsTheElementBySpeedDegreesPerSecond) {
  auto& glow = load(R"({"objects":[{"name":"Glow","components":[{"type":"RectTransform"},
                       {"type":"UIRotate","fields":{"speed":-20}}]}]})");
  advance(1.5);
  // -20 degrees a second for 1.5 s gives -30; the angle stays negative and is not wrapped to 330.
  // One frame turns it by a third of a degree, so the tolerance covers one frame more or less.
  EXPECT_NEAR(engine::RectTransformOf(glow)->localEulerAngles().z, -30.0f, 0.5f);
}

TEST_F(DecorationsTest, AMoneyNoteTumblesDriftsAndHidesBelowTheScene) {
  auto& note = load(R"({"objects":[{"name":"Note","components":[
      {"type":"Transform","fields":{"localPosition":[0, -9.9, 0]}},
      {"type":"Rigidbody","fields":{"useGravity":false}},
      {"type":"MoneyObject","fields":{"sin":2}}]}]})");
  auto* body = note.GetComponent<engine::Rigidbody>().get();
  ASSERT_NE(body, nullptr);
  const engine::Vector3 angles = body->rotation();
  // The starting angles are checked only for their range, not for exact values.
  for (float a : {angles.x, angles.y, angles.z}) {
    EXPECT_GE(a, -360.0f);
    EXPECT_LE(a, 360.0f);
  }
  frames(1);
  // Sideways by sin, downwards, both scaled by the frame time.
  const float dt = 1.0f / 60;
  // With sin 2 this is 2 * 25 / 60, about 0.83 sideways, and 5 / 60, about 0.083 downwards.
  // Gravity is off in the scene, so it adds nothing.
  EXPECT_NEAR(body->velocity().x, 2 * dt * 25, 1e-4);
  EXPECT_NEAR(body->velocity().y, -dt * 5, 1e-4);
  EXPECT_TRUE(note.activeSelf());
  // Each note falls below -10 in the end; then it is hidden.
  body->setPosition({0, -10.5f, 0});
  frames(1);
  EXPECT_FALSE(note.activeSelf());
}

}  // namespace
