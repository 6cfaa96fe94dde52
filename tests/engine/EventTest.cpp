/*
 * Checks how Event keeps its subscribers: they are called in the order they subscribed, and a
 * token or a scoped connection ends a subscription. Changes made during an invocation wait for the
 * next one. Connections that outlive their event and subscriptions from several threads are
 * covered too.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace engine {
namespace {

TEST(Event, InvokesSubscribersInOrderAndStopsAfterUnsubscribe) {
  Event<int> event;
  std::vector<int> calls;
  auto first = event.subscribe([&](int v) { calls.push_back(v); });
  event.subscribe([&](int v) { calls.push_back(v * 10); });
  event.invoke(2);
  event.unsubscribe(first);
  event.invoke(3);
  EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
}

TEST(Event, ChangesDuringInvocationApplyFromTheNextOne) {
  Event<> event;
  int late = 0;
  // Declared ahead of the subscription because the lambda captures it by reference and reads the
  // token only when invoked, after the assignment.
  SubscriptionToken self = 0;
  self = event.subscribe([&] {
    event.unsubscribe(self);
    event.subscribe([&] { ++late; });
  });
  event.invoke();
  EXPECT_EQ(late, 0);
  event.invoke();
  EXPECT_EQ(late, 1);
}

TEST(Event, ScopedConnectionUnsubscribesWithItsOwner) {
  Event<> event;
  int count = 0;
  {
    auto connection = connect(event, [&] { ++count; });
    event.invoke();
  }
  event.invoke();
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(event.hasSubscribers());
}

// The event dies first: releasing the connection afterwards must touch nothing of it (under
// AddressSanitizer a stale pointer here is a heap use-after-free).
TEST(Event, ConnectionToAnEventThatDiedFirstIsANoOp) {
  ScopedConnection outlives;
  ConnectionBag bag;
  {
    auto event = std::make_unique<Event<int>>();
    outlives = connect(*event, [](int) {});
    bag.add(*event, [](int) {});
    EXPECT_EQ(event->subscriberCount(), 2u);
  }
  // A connection stays connected after its event has died, until it is reset, so connected() does
  // not tell whether the event still exists.
  EXPECT_TRUE(outlives.connected());
  outlives.reset();
  bag.clear();
  EXPECT_FALSE(outlives.connected());
}

TEST(Event, SubscribingFromManyThreadsLosesNoSubscriber) {
  Event<> event;
  std::atomic<int> count{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) event.subscribe([&] { ++count; });
    });
  // Joining first ensures that all 4 times 250 subscriptions are in place before the single
  // invocation counts them.
  for (auto& t : threads) t.join();
  event.invoke();
  EXPECT_EQ(count.load(), 1000);
}

}  // namespace
}  // namespace engine
