/*
 * Checks Coroutines, which runs delayed actions and routines on a host object, in a headless world
 * whose frames and clock the tests move by hand. The two routines below count their steps through
 * a reference, so the tests can tell how far a routine got and whether it went on after being
 * stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/foundation/Coroutines.h"
#include "game/foundation/HelperMono.h"
#include "support/HeadlessWorld.h"

namespace {

using Velquiz::Coroutines;

// Never ends by itself, so the count grows by one a frame until the routine is stopped. The
// counter must outlive the routine, which holds it by reference.
engine::Routine ticking(int& count) {
  for (;;) {
    ++count;
    co_await engine::NextFrame{};
  }
}

engine::Routine twoFrames(int& count) {
  ++count;
  co_await engine::NextFrame{};
  ++count;
}

class CoroutinesTest : public testing_support::HeadlessWorldTest {};

TEST_F(CoroutinesTest, ZeroDelayAndNoDelayBothRunOnTheNextFrame) {
  int a = 0, b = 0;
  Coroutines::ActionDelayed([&] { ++a; }, 0.0f);
  Coroutines::ActionDelayed([&] { ++b; });
  EXPECT_EQ(a + b, 0);
  frames(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  frames(3);
  EXPECT_EQ(a + b, 2);
  EXPECT_EQ(Coroutines::Helper()->name(), "HelperMono");
}

TEST_F(CoroutinesTest, DelayCountsScaledTimeAndWaitsWhileTimeStands) {
  int fired = 0;
  Coroutines::ActionDelayed([&] { ++fired; }, 2.0f);
  engine::Time::setTimeScale(0.0f);
  advance(5);
  EXPECT_EQ(fired, 0);
  engine::Time::setTimeScale(1.0f);
  // The five seconds at scale 0 counted for nothing. Now 1.95 falls short of the 2 second delay,
  // and 0.1 more passes it.
  advance(1.95);
  EXPECT_EQ(fired, 0);
  advance(0.1);
  EXPECT_EQ(fired, 1);
}

TEST_F(CoroutinesTest, DelayedActionOutlivesTheObjectThatAskedForIt) {
  int fired = 0;
  auto requester = world().CreateGameObject("Requester");
  Coroutines::ActionDelayed([&] { ++fired; }, 1.0f);
  world().Destroy(*requester);
  advance(1.1);
  EXPECT_EQ(fired, 1);
}

TEST_F(CoroutinesTest, HostDestroyedInThisFrameIsReplacedByMonoHelper) {
  Coroutines::ActionDelayed([] {});
  world().Destroy(*Coroutines::Helper());
  frames(1);  // the host is gone at the end of this frame; its destruction time is now
  int count = 0;
  Coroutines::StartCoroutine(twoFrames(count));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(world().Find("MonoHelper"));
  frames(1);
  EXPECT_EQ(count, 2);
}

TEST_F(CoroutinesTest, StopCoroutineStopsARoutineStartedThroughTheHost) {
  int count = 0;
  auto routine = ticking(count);
  // Taken before the move, because afterwards the local variable no longer holds the routine.
  const auto ref = routine.ref();
  Coroutines::StartCoroutine(std::move(routine));
  frames(2);
  Coroutines::StopCoroutine(ref);
  frames(3);
  // One step at the start and one in each of two frames make 3; the frames after the stop add
  // none.
  EXPECT_EQ(count, 3);
}

TEST_F(CoroutinesTest, CoroutineExtendedTracksRunningAndLogsMisuse) {
  int count = 0;
  // Passing true starts the routine in the constructor, so the Start() below finds it running and
  // only logs.
  Coroutines::CoroutineExtended wrapper(twoFrames(count), true);
  EXPECT_TRUE(wrapper.isRunning());
  wrapper.Start();
  EXPECT_TRUE(log.contains("Coroutine is running now! Can't start!"));
  frames(1);
  EXPECT_FALSE(wrapper.isRunning());
  EXPECT_EQ(count, 2);
  wrapper.Stop();
  EXPECT_TRUE(log.contains("Coroutine is not running! Can't stop!"));
}

TEST_F(CoroutinesTest, CoroutineExtendedStopHaltsTheWrappedRoutine) {
  int count = 0;
  Coroutines::CoroutineExtended wrapper(ticking(count), false);
  EXPECT_FALSE(wrapper.isRunning());
  wrapper.Start();
  frames(2);
  wrapper.Stop();
  EXPECT_TRUE(log.contains("Coroutine stopped!"));
  EXPECT_FALSE(wrapper.isRunning());
  frames(3);
  EXPECT_EQ(count, 3);

  // The wrapper owned the stopped routine, which went with it: a restart has nothing to run.
  wrapper.Start();
  EXPECT_FALSE(wrapper.isRunning());
  frames(2);
  EXPECT_EQ(count, 3);
}

}  // namespace
