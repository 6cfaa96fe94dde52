/*
 * Checks that a callback made with weakly() reaches its component while that lives and does
 * nothing after the component's destruction, both through an Event and through a bound
 * std::function.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "support/HeadlessWorld.h"

namespace {

class Listener : public engine::Component {
 public:
  void listen(engine::Event<int>& event) { bag_.add(event, weakly(&Listener::Take)); }
  std::function<void()> later() { return std::bind_front(weakly(&Listener::Take), 7); }
  void Take(int value) { taken += value; }
  int taken = 0;

 private:
  engine::ConnectionBag bag_;
};

class WeaklyTest : public testing_support::HeadlessWorldTest {};

TEST_F(WeaklyTest, CallsTheMethodUntilTheComponentIsDestroyed) {
  auto object = world().CreateGameObject("Listener");
  auto listener = object->AddComponent<Listener>();
  auto keep = listener.lock();  // the object stays in memory; only its destruction counts
  engine::Event<int> event;
  listener->listen(event);
  const auto delayed = listener->later();
  event.invoke(2);
  delayed();
  // The event adds 2 and the bound call adds 7. The same two calls after the destruction must
  // leave the sum at 9.
  EXPECT_EQ(keep->taken, 9);

  world().Destroy(*object);
  frames(1);
  event.invoke(2);
  delayed();
  EXPECT_EQ(keep->taken, 9);
}

}  // namespace
