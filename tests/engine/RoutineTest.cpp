#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/time/Time.h"
#include "support/HeadlessWorld.h"

namespace {

class Host : public engine::Component {};

// The final -1 marks that the routine ran to its end, as opposed to being stopped on the way.
engine::Routine recordFrames(std::vector<int>& out, int steps) {
  for (int i = 0; i < steps; ++i) {
    out.push_back(engine::Time::frameCount());
    co_await engine::NextFrame{};
  }
  out.push_back(-1);
}

engine::Routine waitScaled(float seconds, std::vector<float>& out) {
  co_await engine::WaitForSeconds{seconds};
  out.push_back(engine::Time::time());
}

engine::Routine waitReal(float seconds, std::vector<float>& out) {
  co_await engine::WaitForSecondsRealtime{seconds};
  out.push_back(engine::Time::unscaledTime());
}

engine::Routine child(std::vector<std::string>& out) {
  out.push_back("child start");
  co_await engine::NextFrame{};
  out.push_back("child end");
}

engine::Routine parent(std::vector<std::string>& out) {
  out.push_back("parent start");
  co_await child(out);
  out.push_back("parent end");
}

engine::Routine untilFlag(const bool& flag, int& resumedAt) {
  // The condition is kept while the routine waits and reads the caller's variable anew at each
  // check.
  co_await engine::WaitUntil{[&] { return flag; }};
  resumedAt = engine::Time::frameCount();
}

// Each kind of wait, over by the same frame (the one at half a second): the runner keeps them
// in different queues, yet they must resume in the order their routines started.
enum class WaitKind { Scaled, Real, Until, NextFrameLoop };

engine::Routine waitHalfASecond(WaitKind kind, std::string name, std::vector<std::string>& out) {
  const float start = engine::Time::time();
  const auto due = [start] { return engine::Time::time() >= start + 0.5f - 1e-4f; };
  switch (kind) {
    case WaitKind::Scaled: co_await engine::WaitForSeconds{0.5f}; break;
    case WaitKind::Real: co_await engine::WaitForSecondsRealtime{0.5f}; break;
    case WaitKind::Until: co_await engine::WaitUntil{due}; break;
    case WaitKind::NextFrameLoop:
      while (!due()) co_await engine::NextFrame{};
      break;
  }
  out.push_back(name + "@" + std::to_string(engine::Time::frameCount()));
}

class RoutineTest : public testing_support::HeadlessWorldTest {
 protected:
  // The base class is built first, so the world already exists when this initialiser runs.
  engine::Ref<Host> host = world().CreateGameObject("Host")->AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndNextFrameResumesInTheFollowingFrame) {
  std::vector<int> frameNumbers;
  host->StartCoroutine(recordFrames(frameNumbers, 2));
  EXPECT_EQ(frameNumbers, (std::vector<int>{0}));
  frames(3);
  // The start records frame 0, frame 1 records 1, and frame 2 ends the loop and records -1. The
  // third frame finds nothing left to run.
  EXPECT_EQ(frameNumbers, (std::vector<int>{0, 1, -1}));
}

TEST_F(RoutineTest, ScaledWaitStandsStillWhileTimeScaleIsZero) {
  std::vector<float> fired;
  host->StartCoroutine(waitScaled(2.0f, fired));
  // The scale changes after the wait has begun, so the wait can't rest on an end time fixed in
  // real seconds. Ten real seconds at scale 0 count as none; afterwards 1.99 is still short of 2,
  // and 2.01 is past it.
  engine::Time::setTimeScale(0.0f);
  advance(10);
  EXPECT_TRUE(fired.empty());
  engine::Time::setTimeScale(1.0f);
  advance(1.99);
  EXPECT_TRUE(fired.empty());
  advance(0.02);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], 2.0f, 1e-4);
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTimeScale) {
  std::vector<float> fired;
  engine::Time::setTimeScale(0.0f);
  host->StartCoroutine(waitReal(1.0f, fired));
  advance(1.0);
  ASSERT_EQ(fired.size(), 1u);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsParent) {
  std::vector<std::string> steps;
  host->StartCoroutine(parent(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start"}));
  frames(1);
  // The end of the child resumes the parent within the same frame, not one frame later.
  EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, WaitUntilIsCheckedOncePerFrame) {
  bool flag = false;
  int resumedAt = -1;
  host->StartCoroutine(untilFlag(flag, resumedAt));
  frames(3);
  // Set between frames, so nothing happens until the next check: frames 1 to 3 saw false, and
  // frame 4 resumes.
  flag = true;
  EXPECT_EQ(resumedAt, -1);
  frames(1);
  EXPECT_EQ(resumedAt, 4);
}

TEST_F(RoutineTest, RoutinesStopWithTheirHostAndWhenStopped) {
  std::vector<int> a, b, c;
  auto routineA = recordFrames(a, 100);
  const auto refA = routineA.ref();
  host->StartCoroutine(std::move(routineA));
  auto handleB = host->StartCoroutine(recordFrames(b, 100));
  frames(1);
  // Stopping works both with a ref taken before the start and with the handle returned by it. Each
  // routine keeps two entries, one from the start and one from the single frame.
  host->StopCoroutine(refA);
  host->StopCoroutine(handleB);
  EXPECT_FALSE(handleB.isRunning());
  frames(2);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(b.size(), 2u);

  host->StartCoroutine(recordFrames(c, 100));
  // Deactivating the object ends its routines instead of pausing them: only the entry from the
  // start remains, and the runner has no live routine left.
  host->gameObject().SetActive(false);
  frames(2);
  EXPECT_EQ(c.size(), 1u);
  EXPECT_EQ(world().routines().liveCount(), 0u);
}

TEST_F(RoutineTest, RoutinesDueInTheSameFrameResumeInTheOrderTheyStarted) {
  using K = WaitKind;
  const std::vector<std::vector<K>> orders = {
      {K::Scaled, K::Real, K::Until, K::NextFrameLoop},
      {K::NextFrameLoop, K::Until, K::Real, K::Scaled},
      {K::Until, K::Scaled, K::NextFrameLoop, K::Real, K::Scaled},
  };
  for (const auto& order : orders) {
    std::vector<std::string> resumed, expected;
    const int dueFrame = engine::Time::frameCount() + 30;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::string name = "routine " + std::to_string(i);
      host->StartCoroutine(waitHalfASecond(order[i], name, resumed));
      expected.push_back(name + "@" + std::to_string(dueFrame));
    }
    advance(0.5);
    frames(1);
    EXPECT_EQ(resumed, expected);
  }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFailsWithAnError) {
  std::vector<int> a;
  host->gameObject().SetActive(false);
  auto handle = host->StartCoroutine(recordFrames(a, 1));
  EXPECT_FALSE(handle.isRunning());
  // The refusal comes before the first step, so no part of the routine's body has run.
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(log.messages(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
