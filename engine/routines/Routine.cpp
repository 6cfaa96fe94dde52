/*
 * Connects the coroutine frames of nested routines to the one RoutineTask they run under. Awaiting
 * a wait stores its condition and the suspended frame in the task and returns control to the
 * resumer. Awaiting a routine lends it the task and enters it at once; when it ends, FinalAwaiter
 * passes control back to the awaiting frame. References go through a shared link, so they don't
 * keep a frame alive.
 */
#include "engine/routines/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/routines/detail/FrameClock.h"
#include "engine/routines/detail/RoutineTask.h"

namespace engine {
namespace {

detail::FrameClock clockOf(const RoutineTask* task) { return {task ? task->time : nullptr}; }

detail::RoutineWait makeWait(const detail::FrameClock& clock, detail::RoutineWait::Kind kind, double target = 0.0,
                             std::function<bool()> predicate = {}) {
  detail::RoutineWait wait;
  wait.kind = kind;
  wait.sinceFrame = clock.frameCount();
  wait.target = target;
  wait.predicate = std::move(predicate);
  return wait;
}

}  // namespace

Routine::Routine(Routine&& other) noexcept : handle_(other.release()) {}

Routine& Routine::operator=(Routine&& other) noexcept {
  // Without this check, self-assignment would destroy the frame and then keep its dangling handle.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineRef Routine::ref() const {
  if (!handle_) return {};
  auto& promise = handle_.promise();
  // Made on first request and then shared, so all references to one routine compare equal.
  if (!promise.link) {
    promise.link = std::make_shared<detail::RoutineLink>();
    promise.link->promise = &promise;
  }
  return RoutineRef(promise.link);
}

bool RoutineRef::running() const {
  // A routine neither started nor awaited has no task yet and reads as not running.
  const RoutineTask* task = link_ && link_->promise ? link_->promise->task : nullptr;
  return task && !task->done && !task->stopped;
}

bool RoutineRef::finished() const { return link_ && link_->finished; }

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("Exception in routine: ") + e.what());
  } catch (...) {
    Log::error("Exception in routine");
  }
  // Stops the whole task, not just this routine: FinalAwaiter then sees `stopped` and doesn't
  // resume the awaiting routine.
  if (task) task->stopped = true;
}

detail::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return {makeWait(clockOf(task), detail::RoutineWait::Kind::NextFrame)};
}
detail::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  const auto clock = clockOf(task);
  // The target is a point in time, not a duration: 2 seconds awaited at time 10 gives 12.
  return {makeWait(clock, detail::RoutineWait::Kind::ScaledSeconds, clock.time() + w.seconds)};
}
detail::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  const auto clock = clockOf(task);
  return {makeWait(clock, detail::RoutineWait::Kind::RealSeconds, clock.unscaledTime() + w.seconds)};
}
detail::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  return {makeWait(clockOf(task), detail::RoutineWait::Kind::Until, 0.0, std::move(w.predicate))};
}
detail::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
  return {makeWait(clockOf(task), detail::RoutineWait::Kind::While, 0.0, std::move(w.predicate))};
}

namespace detail {

std::coroutine_handle<> FinalAwaiter::await_suspend(RoutineHandle self) noexcept {
  auto& promise = self.promise();
  if (promise.link) promise.link->finished = true;
  RoutineTask* task = promise.task;
  auto continuation = promise.continuation;
  if (continuation && task && !task->stopped) {
    // Back to the awaiting routine; its awaiter destroys this frame once it has resumed.
    promise.task = nullptr;
    promise.continuation = {};
    task->leaf = continuation;
    // Returning the handle resumes the parent directly, in the same step and without nesting
    // another resume() call on the stack.
    return continuation;
  }
  // Only the outermost routine ends the task. A child that ends in a stopped task leaves its
  // parent suspended.
  if (task && !continuation) task->done = true;
  return std::noop_coroutine();
}

void WaitAwaiter::await_suspend(RoutineHandle self) {
  RoutineTask* task = self.promise().task;
  if (!task) return;
  // The leaf is the innermost suspended frame, where the task has to continue; the frames awaiting
  // it stay suspended.
  task->leaf = self;
  task->wait = std::move(wait);
}

std::coroutine_handle<> NestedAwaiter::await_suspend(RoutineHandle self) {
  RoutineTask* task = self.promise().task;
  if (!task) return std::noop_coroutine();
  auto& childPromise = child.handle_.promise();
  childPromise.task = task;
  // Set before the child runs, since it may reach its end without waiting and needs to know where
  // to return.
  childPromise.continuation = self;
  task->leaf = child.handle_;
  return child.handle_;
}

}  // namespace detail
}  // namespace engine
