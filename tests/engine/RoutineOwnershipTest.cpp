// Who owns a routine's frame, and what its handles read once it has moved on or gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routines/Routine.h"
#include "engine/time/Time.h"

namespace {

// A routine has a single owner, so it can be moved but not copied; a second owner would destroy
// the same frame again. The moves must not throw, which also lets containers move routines when
// they grow. A RoutineRef owns nothing and may be copied freely.
static_assert(!std::is_copy_constructible_v<engine::Routine>);
static_assert(!std::is_copy_assignable_v<engine::Routine>);
static_assert(std::is_nothrow_move_constructible_v<engine::Routine>);
static_assert(std::is_nothrow_move_assignable_v<engine::Routine>);
static_assert(std::is_copy_constructible_v<engine::RoutineRef>);

// It lets routines run at all times, so in these tests a host ends its routines only by being
// destroyed.
struct Host : engine::RoutineHost {
  bool routinesMayRun() const override { return true; }
};

// A routine's frame holds `probe`: it expires exactly when the frame is destroyed.
engine::Routine ticking(std::shared_ptr<int> probe, int& steps) {
  // Never finishes by itself, so its frame goes only when it is stopped, dropped or cleared. steps
  // is a reference to the caller's variable, which must outlive the routine.
  for (;;) {
    ++*probe;
    ++steps;
    co_await engine::NextFrame{};
  }
}

// Takes two steps: the start runs it up to the wait, and the next frame runs it to its end.
engine::Routine oneFrame(std::shared_ptr<int> probe) {
  ++*probe;
  co_await engine::NextFrame{};
}

// The child is moved into this routine's own frame, so whoever owns the parent owns both. The
// texts show how far it got: "after" needs the child to have ended, "end" needs one more frame.
engine::Routine awaiting(std::shared_ptr<int> probe, engine::Routine child, std::vector<std::string>& out) {
  out.push_back("before");
  co_await std::move(child);
  out.push_back("after");
  co_await engine::NextFrame{};
  out.push_back("end");
  ++*probe;
}

// A runner on a clock of its own, without a world.
class RoutineOwnershipTest : public ::testing::Test {
 public:
  // The clock moves before the runner steps, so resumed routines see the time of the new frame.
  void frame() {
    time.beginFrame(1.0 / 60.0);
    runner.step();
  }
  // Leaves the caller with the only strong reference and returns a weak one. Once the caller moves
  // the strong one into a routine, the weak one tells whether that frame still exists.
  std::weak_ptr<int> makeProbe(std::shared_ptr<int>& owner) {
    owner = std::make_shared<int>(0);
    return owner;
  }

  engine::LogCapture log;
  engine::TimeState time;
  // Keeps a pointer to the clock above, so the clock must be declared first to be destroyed last.
  engine::RoutineRunner runner{&time};
  std::shared_ptr<Host> host = std::make_shared<Host>();
};

TEST_F(RoutineOwnershipTest, MovingLeavesAnEmptyRoutineThatStartsAndAwaitsAsNothing) {
  int steps = 0;
  auto routine = ticking(std::make_shared<int>(), steps);
  // Taken before the move, and still equal to the ref of the new owner afterwards: a handle
  // follows the frame, not the Routine object that holds it.
  const auto ref = routine.ref();
  engine::Routine moved = std::move(routine);
  EXPECT_FALSE(routine.valid());
  EXPECT_TRUE(moved.valid());
  EXPECT_EQ(moved.ref(), ref);
  EXPECT_FALSE(routine.ref().valid());

  EXPECT_FALSE(runner.start(std::move(routine), host).isRunning());
  EXPECT_TRUE(runner.start(std::move(moved), host).isRunning());
  // Started twice: the second start gets an empty routine and starts nothing.
  EXPECT_FALSE(runner.start(std::move(moved), host).isRunning());
  // Three starts were tried, but only one had a routine to run.
  EXPECT_EQ(runner.liveCount(), 1u);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(ref.running());

  // Awaited after it was started: the awaiting routine goes straight on.
  std::vector<std::string> out;
  // The child is empty by now, so awaiting it doesn't suspend. Both texts are there before start()
  // returns, and the routine then waits for the next frame.
  runner.start(awaiting(std::make_shared<int>(), std::move(moved), out), host);
  EXPECT_EQ(out, (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(RoutineOwnershipTest, EachFrameIsDestroyedOnceWhenItsOwnerIsDone) {
  struct Case {
    const char* name;
    // Drives the routine that holds the probe; checks the probe lives until the moment it must go.
    std::function<void(RoutineOwnershipTest&, std::shared_ptr<int>, const std::weak_ptr<int>&)> run;
  };
  const std::vector<Case> cases = {
      {"never started",
       [](RoutineOwnershipTest&, std::shared_ptr<int> probe, const std::weak_ptr<int>& alive) {
         {
           // Never handed to a runner, so the Routine object itself destroys the suspended frame
           // when this scope ends.
           auto routine = oneFrame(std::move(probe));
           EXPECT_FALSE(alive.expired());
         }
       }},
      {"replaced by another routine",
       [](RoutineOwnershipTest&, std::shared_ptr<int> probe, const std::weak_ptr<int>& alive) {
         auto routine = oneFrame(std::move(probe));
         // Assignment destroys the frame held before at once, without waiting for a runner or for
         // the end of the scope.
         routine = oneFrame(std::make_shared<int>());
         EXPECT_TRUE(alive.expired());
       }},
      {"ran to its end",
       [](RoutineOwnershipTest& t, std::shared_ptr<int> probe, const std::weak_ptr<int>& alive) {
         auto routine = oneFrame(std::move(probe));
         const auto ref = routine.ref();
         t.runner.start(std::move(routine), t.host);
         EXPECT_FALSE(alive.expired());
         t.frame();
         EXPECT_TRUE(ref.finished());
       }},
      {"stopped through its handle",
       [](RoutineOwnershipTest& t, std::shared_ptr<int> probe, const std::weak_ptr<int>& alive) {
         int steps = 0;
         auto routine = ticking(std::move(probe), steps);
         const auto ref = routine.ref();
         t.runner.start(std::move(routine), t.host);
         // Stopping takes effect at once for the handle, but the frame is kept until the runner
         // next steps. steps stays at 1, the step made by the start.
         t.runner.stop(ref);
         EXPECT_FALSE(ref.running());
         EXPECT_FALSE(alive.expired());  // released by the next frame's sweep
         t.frame();
         EXPECT_EQ(steps, 1);
       }},
      {"host gone",
       [](RoutineOwnershipTest& t, std::shared_ptr<int> probe, const std::weak_ptr<int>& alive) {
         int steps = 0;
         t.runner.start(ticking(std::move(probe), steps), t.host);
         // Drops the last strong reference to the host, since the runner holds none. The runner
         // notices at its next step and releases the routine then.
         t.host.reset();
         EXPECT_FALSE(alive.expired());
         t.frame();
       }},
      {"runner cleared",
       [](RoutineOwnershipTest& t, std::shared_ptr<int> probe, const std::weak_ptr<int>&) {
         int steps = 0;
         t.runner.start(ticking(std::move(probe), steps), t.host);
         // Unlike stop(), this destroys the frames immediately: the common check after the case
         // runs with no frame in between.
         t.runner.clear();
       }},
      {"awaited child ended before its parent",
       [](RoutineOwnershipTest& t, std::shared_ptr<int> probe, const std::weak_ptr<int>& alive) {
         std::vector<std::string> out;
         auto parentProbe = std::make_shared<int>();
         const std::weak_ptr<int> parentAlive = parentProbe;
         // The child ends in the first frame and its frame is freed right then, while the parent
         // has moved on to its own wait. The parent follows one frame later, so the two probes
         // expire at different times.
         t.runner.start(awaiting(std::move(parentProbe), oneFrame(std::move(probe)), out), t.host);
         EXPECT_FALSE(alive.expired());
         t.frame();
         EXPECT_EQ(out, (std::vector<std::string>{"before", "after"}));
         EXPECT_FALSE(parentAlive.expired());
         EXPECT_TRUE(alive.expired());
         t.frame();
         EXPECT_TRUE(parentAlive.expired());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, since the "host gone" case resets it.
    host = std::make_shared<Host>();
    std::shared_ptr<int> probe;
    const auto alive = makeProbe(probe);
    // Moving the probe leaves no strong reference here that could keep it alive and hide a leaked
    // frame.
    c.run(*this, std::move(probe), alive);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(runner.liveCount(), 0u);
    // An extra frame after each case would bring out a routine that is resumed or released a
    // second time.
    frame();
  }
}

TEST_F(RoutineOwnershipTest, AHandleOutlivesItsRoutine) {
  int steps = 0;
  engine::RoutineRef ended, dropped, stopped;
  {
    auto routine = oneFrame(std::make_shared<int>());
    ended = routine.ref();
    runner.start(std::move(routine), host);
  }
  // The temporary routine dies at the end of this statement without having run; only its handle is
  // kept.
  dropped = ticking(std::make_shared<int>(), steps).ref();
  {
    auto routine = ticking(std::make_shared<int>(), steps);
    stopped = routine.ref();
    runner.start(std::move(routine), host);
    runner.stop(stopped);
  }
  frame();
  frame();

  // finished() separates the fates: it is true only for the routine that ran to its end, not for
  // one dropped or stopped.
  struct Expect {
    const char* name;
    const engine::RoutineRef& ref;
    bool finished;
  };
  for (const auto& e :
       {Expect{"ended", ended, true}, Expect{"dropped unstarted", dropped, false}, Expect{"stopped", stopped, false}}) {
    SCOPED_TRACE(e.name);
    // valid() means only that the handle was once bound to a routine; it says nothing about the
    // frame still existing.
    EXPECT_TRUE(e.ref.valid());
    EXPECT_FALSE(e.ref.running());
    EXPECT_EQ(e.ref.finished(), e.finished);
    runner.stop(e.ref);  // nothing left to stop
  }
  const auto copy = ended;
  EXPECT_EQ(copy, ended);
  EXPECT_FALSE(ended == dropped);
  EXPECT_EQ(engine::RoutineRef{}, engine::RoutineRef{});
  EXPECT_FALSE(engine::RoutineRef{}.running());
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(RoutineOwnershipTest, StoppingAnAwaitedRoutineThroughItsHandleStopsTheRoutineAwaitingIt) {
  int steps = 0;
  std::vector<std::string> out;
  auto child = ticking(std::make_shared<int>(), steps);
  const auto childRef = child.ref();
  auto parent = awaiting(std::make_shared<int>(), std::move(child), out);
  const auto parentRef = parent.ref();
  const auto started = runner.start(std::move(parent), host);
  EXPECT_TRUE(childRef.running());
  EXPECT_TRUE(parentRef.running());
  frame();
  // One step from the start and one from the frame above.
  EXPECT_EQ(steps, 2);

  // Without its child the parent could never be resumed, so the stop goes up the chain and ends
  // both. "after" is therefore never recorded, and no further steps are counted.
  runner.stop(childRef);
  EXPECT_FALSE(started.isRunning());
  EXPECT_FALSE(parentRef.running());
  frame();
  frame();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(out, (std::vector<std::string>{"before"}));
  EXPECT_EQ(runner.liveCount(), 0u);
}

}  // namespace
