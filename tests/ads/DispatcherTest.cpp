/*
 * Checks how work is put off until a later moment on the main thread. The dispatcher tests queue
 * callbacks, some from other threads, and run frames to see when and in which order they are
 * called. The helper tests use the ad manager's helper for delays in real time, for waiting on the
 * network and for finding scene objects by component class. Nothing queued or delayed runs until
 * the test advances the world.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdsWorld.h"
#include "engine/time/Time.h"
#include "game/ads/AllInOneMainThreadDispatcher.h"

namespace ads_test {
namespace {

using AdNetworks::AllInOneMainThreadDispatcher;

class Dispatcher : public AdsWorld {
 protected:
  AllInOneMainThreadDispatcher& dispatcher() {
    auto object = world().CreateGameObject("Dispatcher");
    return *object->AddComponent<AllInOneMainThreadDispatcher>();
  }
};

TEST_F(Dispatcher, RunsWorkOfOneFrameInTheNextStepInQueueOrder) {
  auto& d = dispatcher();
  EXPECT_TRUE(AllInOneMainThreadDispatcher::Exists());
  std::vector<int> ran;
  d.Enqueue([&] {
    ran.push_back(1);
    // Queued by a callback: a later step.
    d.Enqueue([&] { ran.push_back(3); });
  });
  d.Enqueue([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  frames(1);
  EXPECT_EQ(ran, std::vector<int>({1, 2}));
  frames(1);
  EXPECT_EQ(ran, std::vector<int>({1, 2, 3}));
}

// Item i waits until i / 100 steps are done, so item 1999 needs 19 of them and the 2000 items
// cannot all arrive before the first frame. The callbacks run inside frames(), on the main thread,
// which is why `ran` needs no lock.
TEST_F(Dispatcher, KeepsEachThreadsOrderWhileOtherThreadsEnqueue) {
  auto& d = dispatcher();
  constexpr int kPerThread = 2000;
  std::vector<std::pair<int, int>> ran;  // main thread only
  std::atomic<int> steps{0};
  // Each producer hands in a hundred items per frame step, so the queue is filled from
  // other threads while the main thread runs its steps.
  auto produce = [&](int producer) {
    for (int i = 0; i < kPerThread; ++i) {
      while (steps.load() < i / 100) std::this_thread::yield();
      d.Enqueue([&ran, producer, i] { ran.emplace_back(producer, i); });
    }
  };
  std::thread first(produce, 1);
  std::thread second(produce, 2);
  // The step bound ends the loop if items get lost, so the size check below fails instead of the
  // test hanging.
  while (ran.size() < 2u * kPerThread && steps.load() < 100000) {
    frames(1);
    ++steps;
  }
  first.join();
  second.join();
  EXPECT_GT(steps.load(), kPerThread / 100);
  ASSERT_EQ(ran.size(), 2u * kPerThread);
  // Indexed by producer number, so slot 0 stays unused. Each producer's items must come as 0, 1, 2
  // and so on; how the two mix is left open.
  int next[3] = {0, 0, 0};
  for (const auto& [producer, i] : ran) {
    ASSERT_EQ(i, next[producer]) << "producer " << producer;
    ++next[producer];
  }
  EXPECT_EQ(AllInOneMainThreadDispatcher::pending(), 0u);
}

TEST_F(Dispatcher, WithoutAnInstanceTheLookupSaysWhatIsMissing) {
  EXPECT_FALSE(AllInOneMainThreadDispatcher::Exists());
  EXPECT_THROW(AllInOneMainThreadDispatcher::Instance(), std::runtime_error);
}

class Helper : public AdsWorld {};

TEST_F(Helper, DelayedActionsCountRealTimeEvenWhileGameTimeStands) {
  auto& m = loadManager({{"autoInitialize", false}});
  bool ran = false;
  // The scale is global, so the test sets it back to 1 at the end. The action is due after 2
  // seconds: not yet at 1.9, done at 2.1.
  engine::Time::setTimeScale(0.0f);
  m.helper().ActionDelayed([&] { ran = true; }, 2.0f);
  advance(1.9);
  EXPECT_FALSE(ran);
  advance(0.2);
  EXPECT_TRUE(ran);
  engine::Time::setTimeScale(1.0f);
}

TEST_F(Helper, WaitingForTheNetworkWhileOnlineRunsAtOnce) {
  auto& m = loadManager({{"autoInitialize", false}});
  bool ran = false;
  m.helper().WaitInternetConnection([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(Helper, TheSdkDependentDelayIsLongRightAfterInitialization) {
  auto& m = initializedManager();
  // Brings the clock to half a second after initialization. An action asked for there waits about
  // one second, between 0.95 and 1.05; some 3 seconds later the same call runs within two frames.
  advance(0.5 - m.secondsAfterInit());
  bool early = false;
  m.helper().ActionDelayedMaxDepends([&] { early = true; });
  advance(0.95);
  EXPECT_FALSE(early);
  advance(0.1);
  EXPECT_TRUE(early);

  advance(3.0);
  bool late = false;
  m.helper().ActionDelayedMaxDepends([&] { late = true; });
  frames(2);
  EXPECT_TRUE(late);
}

TEST_F(Helper, FindsObjectsByTheirComponentsClassName) {
  loadManager({{"autoInitialize", false}});
  auto* found = AdNetworks::AdNetworksHelper::FindGameObjectOfType("AdNetworksManager");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name(), "AdNetworksManager");
  EXPECT_EQ(AdNetworks::AdNetworksHelper::FindGameObjectOfType("NoSuchType"), nullptr);
  EXPECT_EQ(AdNetworks::AdNetworksHelper::FindGameObjectOfType("LevelItem"), nullptr);
}

}  // namespace
}  // namespace ads_test
