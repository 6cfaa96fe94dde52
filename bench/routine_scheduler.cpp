// Cost of one frame with many live delayed actions waiting on the scheduler.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/routines/Routine.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/foundation/Coroutines.h"

namespace {

void BM_FrameWithDelayedActions(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  const int live = static_cast<int>(state.range(0));
  engine::World world(std::make_unique<engine::SimulatedClock>());
  int fired = 0;
  // Far enough in the future that none fires while the frames are measured.
  for (int i = 0; i < live; ++i) Velquiz::Coroutines::ActionDelayed([&fired] { ++fired; }, 1.0e6f);
  for (auto _ : state) world.stepFrame(1.0 / 60.0);
  state.counters["live"] = static_cast<double>(world.routines().liveCount());
  state.SetItemsProcessed(state.iterations() * live);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_FrameWithDelayedActions)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Delayed actions that schedule themselves again every 3 s, as a retry does while what it
// waits for never comes: a frame pays for the 1/180 of them that are due, not for all.
void retryEvery3s() {
  Velquiz::Coroutines::ActionDelayed([] { retryEvery3s(); }, 3.0f);
}

void BM_FrameWithRetryingActions(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  const int live = static_cast<int>(state.range(0));
  engine::World world(std::make_unique<engine::SimulatedClock>());
  // Spread over one period, as retries started at different moments are.
  for (int i = 0; i < live; ++i) {
    retryEvery3s();
    if (i % (live / 180 + 1) == 0) world.stepFrame(1.0 / 60.0);
  }
  for (auto _ : state) world.stepFrame(1.0 / 60.0);
  state.counters["live"] = static_cast<double>(world.routines().liveCount());
  state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(BM_FrameWithRetryingActions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Probe : engine::Component {};

engine::Routine waitLong() { co_await engine::WaitForSeconds{1.0e6f}; }

// An object whose component runs a routine is made and destroyed while many others wait on
// another host: stopping the component's routines must not walk the others.
void BM_DestroyAHostWhileOthersWait(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  const int live = static_cast<int>(state.range(0));
  engine::World world(std::make_unique<engine::SimulatedClock>());
  for (int i = 0; i < live; ++i) Velquiz::Coroutines::ActionDelayed([] {}, 1.0e6f);
  for (auto _ : state) {
    auto object = world.CreateGameObject("Probe");
    auto probe = object->AddComponent<Probe>();
    probe->StartCoroutine(waitLong());
    world.Destroy(*object);
    world.stepFrame(1.0 / 60.0);
  }
  state.counters["live"] = static_cast<double>(world.routines().liveCount());
}
BENCHMARK(BM_DestroyAHostWhileOthersWait)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ScheduleAndFire(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  engine::World world(std::make_unique<engine::SimulatedClock>());
  int fired = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) Velquiz::Coroutines::ActionDelayed([&fired] { ++fired; });
    world.stepFrame(1.0 / 60.0);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_ScheduleAndFire)->Unit(benchmark::kMillisecond);

struct AlwaysHost : engine::RoutineHost {
  bool routinesMayRun() const override { return true; }
};

engine::Routine oneFrame() { co_await engine::NextFrame{}; }

engine::Routine awaitingOneFrame() { co_await oneFrame(); }

// A routine's whole life on the runner alone: made, started, awaiting a nested one, ended and
// its frames released; the cost of owning frames and linking awaits.
void BM_NestedRoutineLifetime(benchmark::State& state) {
  engine::TimeState time;
  engine::RoutineRunner runner(&time);
  auto host = std::make_shared<AlwaysHost>();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) runner.start(awaitingOneFrame(), host);
    time.beginFrame(1.0 / 60.0);
    runner.step();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NestedRoutineLifetime)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
