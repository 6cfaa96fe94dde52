/*
 * Tests World::nextFrameIn, the number of real seconds until a frame is needed, with infinity
 * meaning that nothing is waiting. The small routines below each wait in a different way, and the
 * fixture's Host component runs them. Timed waits give a finite number that depends on the time
 * scale, while frame waits, conditions, requests, messages and unstarted components make the
 * answer zero. Tests first run a frame where they need a world at rest.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/routines/Routine.h"
#include "engine/time/Time.h"
#include "support/HeadlessWorld.h"

namespace {

// What the world tells a loop that sleeps between frames (the window): how long until the next
// frame anything waits for.
class Host : public engine::Component {};

engine::Routine waitScaled(float seconds) { co_await engine::WaitForSeconds{seconds}; }
engine::Routine waitReal(float seconds) { co_await engine::WaitForSecondsRealtime{seconds}; }
engine::Routine waitFrames() {
  for (;;) co_await engine::NextFrame{};
}
// The flag is held by reference, so the caller's bool has to outlive any frame that may still
// resume this routine.
engine::Routine waitUntil(const bool& flag) {
  co_await engine::WaitUntil{[&] { return flag; }};
}

constexpr double kNever = std::numeric_limits<double>::infinity();

class NextFrameTest : public testing_support::HeadlessWorldTest {
 protected:
  engine::Ref<Host> host = world().CreateGameObject("Host")->AddComponent<Host>();
};

TEST_F(NextFrameTest, WithNothingWaitingOnlyInputCanWakeTheWorld) {
  // Starts the fixture's Host; a component still waiting to start would make the next frame due at
  // once.
  frames(1);
  EXPECT_EQ(world().nextFrameIn(), kNever);
}

TEST_F(NextFrameTest, ATimedWaitIsDueWhenItEndsInRealTime) {
  host->StartCoroutine(waitScaled(2.0f));
  advance(0.5);
  EXPECT_NEAR(world().nextFrameIn(), 1.5, 1e-3);
  // At half speed the scaled second and a half takes three real ones; stopped time, never.
  engine::Time::setTimeScale(0.5f);
  EXPECT_NEAR(world().nextFrameIn(), 3.0, 1e-3);
  engine::Time::setTimeScale(0.0f);
  EXPECT_EQ(world().nextFrameIn(), kNever);
  // A real-time wait goes on while time stands still; the earliest wait counts.
  host->StartCoroutine(waitReal(1.0f));
  EXPECT_NEAR(world().nextFrameIn(), 1.0, 1e-3);
  engine::Time::setTimeScale(1.0f);
  // Long enough for both waits at normal speed: the scaled one has 1.5 seconds left, the real-time
  // one 1.0.
  advance(1.5);
  EXPECT_EQ(world().nextFrameIn(), kNever);  // both have ended
}

// One reason for an immediate frame: start sets it up, and name labels the test.
struct DueAtOnce {
  const char* name;
  void (*start)(engine::World& world, engine::Component& host, bool& flag);
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const DueAtOnce& c, std::ostream* os) { *os << c.name; }

class DueAtOnceTest : public NextFrameTest, public ::testing::WithParamInterface<DueAtOnce> {};

TEST_P(DueAtOnceTest, TheNextFrameIsDueAtOnce) {
  bool flag = false;
  frames(1);
  // The world has to be at rest first, or the zero below could come from something other than
  // start.
  ASSERT_EQ(world().nextFrameIn(), kNever);
  GetParam().start(world(), *host, flag);
  EXPECT_EQ(world().nextFrameIn(), 0.0);
}

void startFrameWaits(engine::World&, engine::Component& host, bool&) { host.StartCoroutine(waitFrames()); }
// The flag stays false. When a condition will turn true can't be foretold, so it has to be looked
// at every frame.
void startConditionWait(engine::World&, engine::Component& host, bool& flag) { host.StartCoroutine(waitUntil(flag)); }
void askForAFrame(engine::World& world, engine::Component&, bool&) { world.requestFrame(); }
void postAMessage(engine::World& world, engine::Component&, bool&) { world.PostMessage("Host", "Ping", ""); }
void addAComponent(engine::World& world, engine::Component&, bool&) {
  world.CreateGameObject("Late")->AddComponent<Host>();
}

INSTANTIATE_TEST_SUITE_P(NextFrame, DueAtOnceTest,
                         ::testing::Values(DueAtOnce{"ARoutineWaitingForFrames", startFrameWaits},
                                           DueAtOnce{"ARoutineWaitingForACondition", startConditionWait},
                                           DueAtOnce{"AFrameAskedFor", askForAFrame},
                                           DueAtOnce{"AMessagePosted", postAMessage},
                                           DueAtOnce{"AComponentWaitingToStart", addAComponent}),
                         [](const ::testing::TestParamInfo<DueAtOnce>& param) {
                           // GoogleTest accepts letters, digits and underscores here, and the
                           // names have to be unique within the suite.
                           return std::string(param.param.name);
                         });

TEST_F(NextFrameTest, AFrameAskedForIsDueOnlyOnce) {
  world().requestFrame();
  EXPECT_EQ(world().nextFrameIn(), 0.0);
  // The frame uses up the request and starts the Host as well, so nothing is left waiting.
  frames(1);
  EXPECT_EQ(world().nextFrameIn(), kNever);
}

}  // namespace
