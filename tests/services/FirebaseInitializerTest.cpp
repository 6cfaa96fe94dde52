/*
 * Checks the component that asks the Firebase backend for its dependencies and repeats the
 * question until they are available. Each test adds the component to the simulated world, steps
 * frames or seconds, and compares the component's state with the number of checks the backend has
 * counted. Success reaches subscribers through two events: one fires on a thread other than the
 * main one, the other on the main thread a frame later.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/time/Time.h"
#include "game/services/FirebaseInitializer.h"
#include "services/RemoteConfigTestFixture.h"

namespace {

using platform::firebase::DependencyStatus;
using Velquiz::FirebaseInitializer;

// Written once per failed check, so counting it counts the failed attempts.
constexpr const char* kMissingLine = "Could not resolve all Firebase dependencies: UnavailableMissing";

class FirebaseInitializerTest : public remote_config_test::RemoteConfigWorld {
 protected:
  FirebaseInitializer& addInitializer() {
    auto object = world().CreateGameObject("FirebaseInitializer");
    return *object->AddComponent<FirebaseInitializer>();
  }
};

TEST_F(FirebaseInitializerTest, ChecksTwoFramesAfterStartAndRaisesEachEventOnceOnItsOwnThread) {
  auto& initializer = addInitializer();
  const auto mainThread = std::this_thread::get_id();
  int onMain = 0;
  int onSdk = 0;
  // Atomic because a callback may set them from another thread while the test reads them here.
  std::atomic<bool> mainEventOnMainThread{false};
  std::atomic<bool> sdkEventOffMainThread{false};
  initializer.onFirebaseInitialized().subscribe([&] {
    ++onMain;
    mainEventOnMainThread = std::this_thread::get_id() == mainThread;
  });
  initializer.onFirebaseInitializedFirebaseThread().subscribe([&] {
    ++onSdk;
    sdkEventOffMainThread = std::this_thread::get_id() != mainThread;
  });

  settledFrames(2);
  EXPECT_EQ(backend().dependencyCheckCount(), 0);
  // UnavailableOther is the value held before a check has run, not a result.
  EXPECT_EQ(initializer.dependencyStatus(), DependencyStatus::UnavailableOther);
  EXPECT_FALSE(initializer.isFirebaseInitialized());

  settledFrames(1);
  EXPECT_EQ(backend().dependencyCheckCount(), 1);
  EXPECT_TRUE(initializer.isFirebaseInitialized());
  EXPECT_EQ(initializer.dependencyStatus(), DependencyStatus::Available);
  EXPECT_EQ(onSdk, 1);
  EXPECT_TRUE(sdkEventOffMainThread);
  EXPECT_EQ(onMain, 0) << "the main-thread event waits for the next frame's poll";

  settledFrames(1);
  EXPECT_EQ(onMain, 1);
  EXPECT_TRUE(mainEventOnMainThread);

  // A subscriber that comes after the event gets no replay; it has to look at
  // isFirebaseInitialized() instead.
  int late = 0;
  initializer.onFirebaseInitialized().subscribe([&] { ++late; });
  settledAdvance(10);
  EXPECT_EQ(onMain, 1);
  EXPECT_EQ(onSdk, 1);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(backend().dependencyCheckCount(), 1);
}

TEST_F(FirebaseInitializerTest, RetriesEveryThreeSecondsUntilTheDependenciesAreAvailable) {
  setDependencyStatus("UnavailableMissing");
  auto& initializer = addInitializer();
  int onMain = 0;
  int onSdk = 0;
  initializer.onFirebaseInitialized().subscribe([&] { ++onMain; });
  initializer.onFirebaseInitializedFirebaseThread().subscribe([&] { ++onSdk; });

  settledFrames(4);
  EXPECT_EQ(backend().dependencyCheckCount(), 1);
  EXPECT_EQ(initializer.dependencyStatus(), DependencyStatus::UnavailableMissing);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, kMissingLine));
  EXPECT_TRUE(log.contains("Retry in 3 seconds..."));

  // 2.9 s is short of the 3 s wait and leaves the count at 1; 0.2 s more makes 3.1 s and brings
  // the second check.
  settledAdvance(2.9);
  EXPECT_EQ(backend().dependencyCheckCount(), 1);
  settledAdvance(0.2);
  EXPECT_EQ(backend().dependencyCheckCount(), 2);
  settledAdvance(3.0);
  EXPECT_EQ(backend().dependencyCheckCount(), 3);
  EXPECT_EQ(log.countContaining(kMissingLine), 3u);
  EXPECT_EQ(log.countContaining("Retry in 3 seconds..."), 3u);
  EXPECT_FALSE(initializer.isFirebaseInitialized());
  // A failed check raises neither event.
  EXPECT_EQ(onMain + onSdk, 0);

  setDependencyStatus("Available");
  settledAdvance(3.1);
  EXPECT_EQ(backend().dependencyCheckCount(), 4);
  EXPECT_TRUE(initializer.isFirebaseInitialized());
  EXPECT_EQ(initializer.dependencyStatus(), DependencyStatus::Available);
  settledAdvance(10);
  EXPECT_EQ(backend().dependencyCheckCount(), 4);
  EXPECT_EQ(log.countContaining(kMissingLine), 3u);
  EXPECT_EQ(onMain, 1);
  EXPECT_EQ(onSdk, 1);
}

TEST_F(FirebaseInitializerTest, RetryWaitsForScaledGameTime) {
  setDependencyStatus("UnavailableUpdating");
  addInitializer();
  settledFrames(4);
  ASSERT_EQ(backend().dependencyCheckCount(), 1);
  // With the time scale at 0 the wait stands still, so 10 s bring no check; once it is 1 again,
  // 3.1 s are enough.
  engine::Time::setTimeScale(0.0f);
  settledAdvance(10);
  EXPECT_EQ(backend().dependencyCheckCount(), 1);
  engine::Time::setTimeScale(1.0f);
  settledAdvance(3.1);
  EXPECT_EQ(backend().dependencyCheckCount(), 2);
  EXPECT_TRUE(
      log.contains(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableUpdating"));
}

TEST_F(FirebaseInitializerTest, AnUnknownStatusSettingCountsAsUnavailable) {
  setDependencyStatus("Sometimes");
  auto& initializer = addInitializer();
  settledFrames(4);
  // This is also the starting value, so the logged error is what proves that a check ran and
  // mapped the text.
  EXPECT_EQ(initializer.dependencyStatus(), DependencyStatus::UnavailableOther);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableOther"));
  EXPECT_FALSE(initializer.isFirebaseInitialized());
}

}  // namespace
