/*
 * Checks particles, rigid bodies and sprites by stepping the world's clock and reading back their
 * state or the recorded draw commands. Each test creates its own objects in code instead of
 * loading a scene. Expected numbers follow from rates, speeds and the camera's scale, with
 * tolerances where simulation in frames or particle counts may differ slightly.
 */
#include <gtest/gtest.h>

#include <variant>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Transform.h"
#include "ui/UiFixture.h"

namespace {

class EffectsTest : public ui_testing::UiTest {};

TEST_F(EffectsTest, ParticlesEmitForTheirDurationThenDieOut) {
  auto go = world().CreateGameObject("Confetti");
  // Kept inactive while it is configured, so that playback begins with these settings and not with
  // the defaults.
  go->SetActive(false);
  auto particles = go->AddComponent<engine::ParticleSystem>();
  particles->setLoop(false);
  particles->setDuration(2 * 0.333f);
  particles->setEmissionRate(60);
  go->SetActive(true);  // plays on activation
  EXPECT_TRUE(particles->isEmitting());
  advance(0.5);
  EXPECT_TRUE(particles->isEmitting());
  // 60 per second for half a second gives about 30.
  EXPECT_NEAR(particles->particleCount(), 30, 2);
  advance(0.25);
  EXPECT_FALSE(particles->isEmitting());
  EXPECT_TRUE(particles->isPlaying());  // still some alive
  const int emitted = particles->particleCount();
  // Emission ends after 0.666 seconds, so at 0.75 there are about 40 particles instead of the 45
  // that an endless emitter would have released.
  EXPECT_NEAR(emitted, 40, 2);
  advance(2);
  EXPECT_EQ(particles->particleCount(), 0);
  EXPECT_FALSE(particles->isPlaying());
}

TEST_F(EffectsTest, StoppingKeepsTheParticlesOutAndHidingClearsThem) {
  auto go = world().CreateGameObject("Confetti");
  auto particles = go->AddComponent<engine::ParticleSystem>();
  advance(0.5);
  particles->Stop();
  // Taken right after the stop as an upper bound: later frames may let particles die but must not
  // add any.
  const int count = particles->particleCount();
  EXPECT_GT(count, 0);
  frames(1);
  EXPECT_FALSE(particles->isEmitting());
  EXPECT_LE(particles->particleCount(), count);
  frames(1);
  EXPECT_FALSE(renderer.lastFrame().commands.empty());
  go->SetActive(false);
  // Hiding clears at once, without a frame in between.
  EXPECT_EQ(particles->particleCount(), 0);
}

// The same seed is used twice, once without particles and once with a second of them. A single
// draw by the particle system from the shared generator would shift the sequence and change the
// number that follows.
TEST_F(EffectsTest, ParticlesNeverDrawFromTheGameRandomGenerator) {
  engine::Random::initState(99);
  const int expected = engine::Random::range(0, 1000000);
  engine::Random::initState(99);
  auto particles = world().CreateGameObject("Confetti")->AddComponent<engine::ParticleSystem>();
  advance(1);
  ASSERT_GT(particles->particleCount(), 0);
  EXPECT_EQ(engine::Random::range(0, 1000000), expected);
}

TEST_F(EffectsTest, ABodyMovesAndTurnsItsTransformOncePerFrame) {
  auto note = world().CreateGameObject("Note");
  auto body = note->AddComponent<engine::Rigidbody>();  // brings a transform along
  ASSERT_NE(engine::TransformOf(*note), nullptr);
  body->setUseGravity(false);
  body->setVelocity({2, -5, 0});
  advance(1);
  EXPECT_NEAR(body->position().x, 2, 1e-3);
  EXPECT_NEAR(body->position().y, -5, 1e-3);

  // Spin is cleared first, so the torque alone determines the speed: 60 applied for one frame of a
  // sixtieth of a second gives 1.
  body->setAngularVelocity({});
  body->AddTorque(engine::Vector3::up() * 60);  // one frame of torque on a unit mass
  frames(1);
  EXPECT_NEAR(body->angularVelocity().y, 1.0f, 0.01f);
  // The torque frame has already turned the body a little, so only the turn made after it is
  // measured.
  const float turned = body->rotation().y;
  advance(1);
  EXPECT_NEAR(body->rotation().y - turned, 1.0f * 0.95f, 0.05f);  // angular drag slows it a little
}

TEST_F(EffectsTest, GravityPullsBodiesUnlessTheyAreKinematic) {
  auto falling = world().CreateGameObject("Falling")->AddComponent<engine::Rigidbody>();
  auto held = world().CreateGameObject("Held")->AddComponent<engine::Rigidbody>();
  held->setIsKinematic(true);
  advance(1);
  EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
  // Free fall covers about 4.9 units in one second; the looser bound leaves room for the error of
  // moving in steps.
  EXPECT_LT(falling->position().y, -4.0f);
  EXPECT_EQ(held->position(), engine::Vector3{});
}

TEST_F(EffectsTest, SpritesDrawInWorldUnitsThroughTheCamera) {
  auto cam = world().CreateGameObject("Camera");
  cam->AddComponent<engine::Camera>()->setBackgroundColor(engine::Color::gray());
  auto note = world().CreateGameObject("Note");
  note->AddComponent<engine::Transform>()->setLocalPosition({1, 2, 0});
  auto sprite = note->AddComponent<engine::SpriteRenderer>();
  sprite->setSize({2, 1});
  frames(1);
  const auto& frame = renderer.lastFrame();
  EXPECT_EQ(frame.background, engine::Color::gray());
  // Checked before the access below, which needs one command; std::get also throws if that command
  // is not a shape.
  ASSERT_EQ(frame.commands.size(), 1u);
  const auto& shape = std::get<engine::ShapeCommand>(frame.commands[0]);
  // 960 px show 10 world units: 96 px per unit around the middle of the screen.
  const engine::Rect onScreen = shape.toScreen.bounds(shape.rect);
  // The sprite is 2 by 1 units around (1, 2). Its left edge lies at x = 0, the middle of the
  // screen, and its top at y = 2.5, which is 240 pixels above the middle because screen y runs
  // downwards.
  EXPECT_NEAR(onScreen.x, 270 + 96 * 0, 1e-2);
  EXPECT_NEAR(onScreen.y, 480 - 96 * 2.5f, 1e-2);
  EXPECT_NEAR(onScreen.width, 192, 1e-2);
  EXPECT_NEAR(onScreen.height, 96, 1e-2);
}

}  // namespace
