#include <algorithm>
#include <limits>

#include "engine/routines/Routine.h"
#include "engine/routines/detail/FrameClock.h"
#include "engine/routines/detail/RoutineTask.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-9;

// Clears the task links of every frame of a task's chain before the frames go, so that no
// frame or handle points at a task that is gone.
void detachChain(RoutineTask& task) {
  if (!task.leaf) return;
  auto handle = detail::RoutineHandle::from_address(task.leaf.address());
  while (handle) {
    auto& promise = handle.promise();
    auto next = promise.continuation;
    promise.task = nullptr;
    promise.continuation = {};
    handle = next ? detail::RoutineHandle::from_address(next.address()) : detail::RoutineHandle{};
  }
  task.leaf = {};
}

}  // namespace

bool Coroutine::isRunning() const {
  auto task = task_.lock();
  return task && !task->done && !task->stopped;
}

Coroutine RoutineRunner::start(Routine routine, const std::shared_ptr<RoutineHost>& host) {
  if (!routine.valid()) return {};
  auto task = std::make_shared<RoutineTask>();
  task->leaf = routine.handle_;
  routine.handle_.promise().task = task.get();
  task->top = std::move(routine);
  task->host = host;
  task->time = time_;
  tasks_.push_back(task);
  resume(task);
  return Coroutine(task);
}

void RoutineRunner::stop(const Coroutine& coroutine) {
  if (auto task = coroutine.task_.lock()) task->stopped = true;
}

void RoutineRunner::stop(const RoutineRef& routine) {
  const auto* promise = routine.link_ ? routine.link_->promise : nullptr;
  if (promise && promise->task) promise->task->stopped = true;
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
  using Kind = detail::RoutineWait::Kind;
  const auto& wait = task.wait;
  const detail::FrameClock clock{task.time};
  if (clock.frameCount() <= wait.sinceFrame) return false;
  switch (wait.kind) {
    case Kind::NextFrame: return true;
    case Kind::ScaledSeconds: return clock.time() + kTimeEpsilon >= wait.target;
    case Kind::RealSeconds: return clock.unscaledTime() + kTimeEpsilon >= wait.target;
    case Kind::Until: return wait.predicate && wait.predicate();
    case Kind::While: return !wait.predicate || !wait.predicate();
    case Kind::Done: return false;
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

double RoutineRunner::nextDueIn() const {
  using Kind = detail::RoutineWait::Kind;
  double due = std::numeric_limits<double>::infinity();
  for (const auto& task : tasks_) {
    if (task->done || task->stopped) continue;
    const auto& wait = task->wait;
    const detail::FrameClock clock{task->time};
    const double scale = task->time ? task->time->timeScale : Time::timeScale();
    switch (wait.kind) {
      case Kind::ScaledSeconds:
        if (scale > 0) due = std::min(due, std::max(0.0, (wait.target - clock.time()) / scale));
        break;
      case Kind::RealSeconds: due = std::min(due, std::max(0.0, wait.target - clock.unscaledTime())); break;
      case Kind::Done: break;
      default: return 0.0;
    }
  }
  return due;
}

std::size_t RoutineRunner::liveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->done && !t->stopped; }));
}

}  // namespace engine
