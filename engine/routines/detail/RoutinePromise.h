#pragma once

// Internal to the routines module: the coroutine machinery behind engine::Routine. Included by
// Routine.h because the compiler needs the promise type wherever a routine's body is compiled.

#include <coroutine>
#include <functional>
#include <memory>

#include "engine/routines/Routine.h"

namespace engine {
namespace detail {

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until, While, Done };
  Kind kind = Kind::NextFrame;
  int sinceFrame = 0;
  double target = 0.0;
  std::function<bool()> predicate;
};

// What the handles of one routine share: its promise while the frame exists, and whether the
// body ran to its end (kept after the frame is gone).
struct RoutineLink {
  Routine::promise_type* promise = nullptr;
  bool finished = false;
};

using RoutineHandle = std::coroutine_handle<Routine::promise_type>;

struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  std::coroutine_handle<> await_suspend(RoutineHandle self) noexcept;
  void await_resume() noexcept {}
};

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(RoutineHandle self);
  void await_resume() const noexcept {}
};

// Holds the awaited routine, so the awaiting frame owns it until both end.
struct NestedAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid(); }
  std::coroutine_handle<> await_suspend(RoutineHandle self);
  void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
  promise_type() = default;
  promise_type(const promise_type&) = delete;
  promise_type& operator=(const promise_type&) = delete;
  ~promise_type() {
    if (link) link->promise = nullptr;
  }

  Routine get_return_object() noexcept { return Routine(detail::RoutineHandle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  detail::FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception();

  detail::WaitAwaiter await_transform(NextFrame);
  detail::WaitAwaiter await_transform(WaitForSeconds w);
  detail::WaitAwaiter await_transform(WaitForSecondsRealtime w);
  detail::WaitAwaiter await_transform(WaitUntil w);
  detail::WaitAwaiter await_transform(WaitWhile w);
  detail::NestedAwaiter await_transform(Routine&& child) noexcept { return {std::move(child)}; }
  // Awaiting takes the routine over: write `co_await std::move(routine)`.
  detail::NestedAwaiter await_transform(Routine& child) = delete;

  RoutineTask* task = nullptr;                // the started routine this frame runs in, if any
  std::coroutine_handle<> continuation;       // the routine awaiting this one, if any
  std::shared_ptr<detail::RoutineLink> link;  // made by the first Routine::ref()
};

}  // namespace engine
