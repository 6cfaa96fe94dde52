#include "engine/routines/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/routines/RoutineTask.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-9;

// The frame clock a task's waits read: the one its runner was given, else the current world's.
struct FrameClock {
  const TimeState* state;
  int frameCount() const { return state ? state->frameCount : Time::frameCount(); }
  double time() const { return state ? state->time : Time::timeAsDouble(); }
  double unscaledTime() const {
    return state ? static_cast<double>(static_cast<float>(state->unscaledTime))
                 : static_cast<double>(Time::unscaledTime());
  }
};

FrameClock clockOf(const RoutineTask* task) { return {task ? task->time : nullptr}; }

RoutineWait makeWait(const FrameClock& clock, RoutineWait::Kind kind, double target = 0.0,
                     std::function<bool()> predicate = {}) {
  RoutineWait wait;
  wait.kind = kind;
  wait.sinceFrame = clock.frameCount();
  wait.target = target;
  wait.predicate = std::move(predicate);
  return wait;
}

// Clears the task links of every frame of a task's chain, so that frames kept alive elsewhere
// (a routine object held by its caller) never point at a task that is gone.
void detachChain(RoutineTask& task) {
  if (!task.leaf) return;
  auto handle = Routine::Handle::from_address(task.leaf.address());
  while (handle) {
    auto& promise = handle.promise();
    auto next = promise.continuation;
    promise.task = nullptr;
    promise.continuation = {};
    handle = next ? Routine::Handle::from_address(next.address()) : Routine::Handle{};
  }
  task.leaf = {};
}

}  // namespace

Routine Routine::promise_type::get_return_object() { return Routine(Handle::from_promise(*this)); }

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("Exception in routine: ") + e.what());
  } catch (...) {
    Log::error("Exception in routine");
  }
  if (task) task->stopped = true;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
  auto& promise = self.promise();
  promise.finished = true;
  RoutineTask* task = promise.task;
  auto continuation = promise.continuation;
  if (continuation && task && !task->stopped) {
    promise.task = nullptr;
    promise.continuation = {};
    task->leaf = continuation;
    return continuation;
  }
  if (task && !continuation) task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle self) {
  RoutineTask* task = self.promise().task;
  if (!task) return;
  task->leaf = self;
  task->wait = std::move(wait);
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return {makeWait(clockOf(task), RoutineWait::Kind::NextFrame)};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  const FrameClock clock = clockOf(task);
  return {makeWait(clock, RoutineWait::Kind::ScaledSeconds, clock.time() + w.seconds)};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  const FrameClock clock = clockOf(task);
  return {makeWait(clock, RoutineWait::Kind::RealSeconds, clock.unscaledTime() + w.seconds)};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  return {makeWait(clockOf(task), RoutineWait::Kind::Until, 0.0, std::move(w.predicate))};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
  return {makeWait(clockOf(task), RoutineWait::Kind::While, 0.0, std::move(w.predicate))};
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine child) {
  return {std::move(child.frame_)};
}

bool Routine::promise_type::NestedAwaiter::await_ready() const noexcept { return !child || child->promise().finished; }

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(Handle self) {
  RoutineTask* task = self.promise().task;
  auto childHandle = Routine::Handle::from_address(child->handle.address());
  auto& childPromise = childHandle.promise();
  if (!task) return std::noop_coroutine();
  if (childPromise.task && (childPromise.task->stopped || childPromise.task->done)) detachChain(*childPromise.task);
  if (childPromise.task) {
    // Already running as a routine of its own: wait for it to end.
    task->leaf = self;
    task->wait = makeWait(clockOf(task), RoutineWait::Kind::Until, 0.0, [frame = child] {
      const auto& p = frame->promise();
      return p.finished || !p.task || p.task->done || p.task->stopped;
    });
    return std::noop_coroutine();
  }
  childPromise.task = task;
  childPromise.continuation = self;
  task->leaf = childHandle;
  return childHandle;
}

bool Routine::finished() const { return frame_ && frame_->promise().finished; }

bool Routine::running() const {
  if (!frame_) return false;
  const RoutineTask* task = frame_->promise().task;
  return task && !task->done && !task->stopped;
}

bool Coroutine::isRunning() const {
  auto task = task_.lock();
  return task && !task->done && !task->stopped;
}

Coroutine RoutineRunner::start(Routine routine, const std::shared_ptr<RoutineHost>& host) {
  if (!routine.valid() || routine.finished()) return {};
  auto& promise = routine.frame_->promise();
  if (promise.task) {
    if (!promise.task->stopped && !promise.task->done) {
      Log::error("Routine is already running");
      return {};
    }
    detachChain(*promise.task);
  }
  auto task = std::make_shared<RoutineTask>();
  task->top = routine;
  task->host = host;
  task->time = time_;
  task->leaf = routine.frame_->handle;
  promise.task = task.get();
  tasks_.push_back(task);
  resume(task);
  return Coroutine(task);
}

void RoutineRunner::stop(const Coroutine& coroutine) {
  if (auto task = coroutine.task_.lock()) task->stopped = true;
}

void RoutineRunner::stop(const Routine& routine) {
  if (!routine.valid()) return;
  if (RoutineTask* task = routine.frame_->promise().task) task->stopped = true;
}

void RoutineRunner::stopAll(const RoutineHost* host) {
  for (auto& task : tasks_) {
    auto owner = task->host.lock();
    if (!owner || owner.get() == host) task->stopped = true;
  }
}

void RoutineRunner::resume(const std::shared_ptr<RoutineTask>& task) {
  if (!task->leaf) return;
  task->executing = true;
  task->leaf.resume();
  task->executing = false;
}

bool RoutineRunner::ready(const RoutineTask& task) const {
  const auto& wait = task.wait;
  const FrameClock clock = clockOf(&task);
  if (clock.frameCount() <= wait.sinceFrame) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::ScaledSeconds: return clock.time() + kTimeEpsilon >= wait.target;
    case RoutineWait::Kind::RealSeconds: return clock.unscaledTime() + kTimeEpsilon >= wait.target;
    case RoutineWait::Kind::Until: return wait.predicate && wait.predicate();
    case RoutineWait::Kind::While: return !wait.predicate || !wait.predicate();
    case RoutineWait::Kind::Done: return false;
  }
  return false;
}

void RoutineRunner::step() {
  // Routines started during this pass have run their first step already and wait at least
  // until the next frame, so iterating over the growing list is safe.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    auto task = tasks_[i];
    if (task->done || task->stopped) continue;
    auto host = task->host.lock();
    if (!host || !host->routinesMayRun()) {
      task->stopped = true;
      continue;
    }
    if (ready(*task)) resume(task);
  }
  sweep();
}

void RoutineRunner::sweep() {
  std::vector<std::shared_ptr<RoutineTask>> ended;
  std::erase_if(tasks_, [&](const std::shared_ptr<RoutineTask>& t) {
    if ((t->done || t->stopped) && !t->executing) {
      ended.push_back(t);
      return true;
    }
    return false;
  });
  // Frames are released after the list is consistent: destroying a frame may run destructors
  // of captured state that start or stop other routines.
  for (auto& t : ended) detachChain(*t);
  ended.clear();
}

void RoutineRunner::clear() {
  auto all = std::move(tasks_);
  tasks_.clear();
  for (auto& t : all) {
    t->stopped = true;
    detachChain(*t);
  }
}

std::size_t RoutineRunner::liveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->done && !t->stopped; }));
}

}  // namespace engine
