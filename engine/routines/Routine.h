#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct RoutineTask;
struct TimeState;

namespace detail {
struct RoutineLink;
struct NestedAwaiter;
}  // namespace detail

// What hosts routines (a component): they run while it says so and stop for good otherwise.
class RoutineHost {
 public:
  virtual ~RoutineHost() = default;
  virtual bool routinesMayRun() const = 0;
};

// Awaitables for use inside a routine. Every wait lasts at least until the next frame.
struct NextFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

class RoutineRef;

// A frame-stepped routine: a C++20 coroutine returning Routine. It owns its coroutine frame
// and does nothing until it is started on a host (Component::StartCoroutine) or awaited by
// another routine (`co_await std::move(routine)`); either moves the frame away, leaving this
// object empty. Keep a RoutineRef to stop or ask about it afterwards.
class Routine {
 public:
  struct promise_type;  // engine/routines/detail/RoutinePromise.h

  Routine() = default;
  Routine(Routine&& other) noexcept;
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // False once moved from (started or awaited), or for a default-made routine.
  bool valid() const { return static_cast<bool>(handle_); }
  // A handle that stays usable after the routine is started, awaited or gone.
  RoutineRef ref() const;

 private:
  friend class RoutineRunner;
  friend struct promise_type;
  friend struct detail::NestedAwaiter;
  explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> release() noexcept { return std::exchange(handle_, {}); }
  std::coroutine_handle<promise_type> handle_;
};

// A copyable, non-owning handle to one routine, wherever it runs (on its own or awaited by
// another). Once the routine has ended or its frame is gone it reads as not running.
class RoutineRef {
 public:
  RoutineRef() = default;
  bool valid() const { return static_cast<bool>(link_); }
  // True while the routine is part of a started routine that has not ended or been stopped.
  bool running() const;
  // True once the routine's body has run to its end.
  bool finished() const;
  bool operator==(const RoutineRef& other) const { return link_ == other.link_; }

 private:
  friend class Routine;
  friend class RoutineRunner;
  explicit RoutineRef(std::shared_ptr<detail::RoutineLink> link) : link_(std::move(link)) {}
  std::shared_ptr<detail::RoutineLink> link_;
};

// A started routine, as the host sees it.
class Coroutine {
 public:
  Coroutine() = default;
  bool isRunning() const;
  bool operator==(const Coroutine& other) const { return task_.lock() == other.task_.lock(); }

 private:
  friend class RoutineRunner;
  explicit Coroutine(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}
  std::weak_ptr<RoutineTask> task_;
};

// Runs the routines of one world: starts them, resumes each once its wait is over, and drops
// those that ended, were stopped, or whose host went away. Waits for a time sit in a queue by
// wake time and waits for the next frame or a condition in a list looked at every frame, so a
// frame costs what is due, not what waits; each host keeps its own list, so stopping a host's
// routines touches only those. Routines due in the same frame resume in the order they started.
class RoutineRunner {
 public:
  // Waits read `time` (the world's frame clock); without one, the current world's.
  explicit RoutineRunner(const TimeState* time = nullptr);
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Runs the first step at once; an empty routine starts nothing.
  Coroutine start(Routine routine, const std::shared_ptr<RoutineHost>& host);
  void stop(const Coroutine& coroutine);
  // Stops the started routine that runs `routine`, itself or awaited inside it.
  void stop(const RoutineRef& routine);
  void stopAll(const RoutineHost* host);
  // Once per frame, after the per-frame steps.
  void step();
  // Drops every routine (world teardown).
  void clear();
  std::size_t liveCount() const;
  // Real seconds until some routine may go on: 0 when one waits for a frame or a condition,
  // infinity when none waits for anything.
  double nextDueIn() const;

 private:
  struct Queues;
  using TaskPtr = std::shared_ptr<RoutineTask>;

  void resume(const TaskPtr& task);
  bool ready(const RoutineTask& task) const;
  // Files a suspended routine under what it now waits for, or as ended.
  void file(const TaskPtr& task);
  void markStopped(RoutineTask& task);
  void stopHostsThatLetNothingRun();
  void sweep();
  const TimeState* time_;
  std::unique_ptr<Queues> queues_;
  std::uint64_t started_ = 0;
};

}  // namespace engine

// The promise type must be complete wherever a routine's body is compiled.
#include "engine/routines/detail/RoutinePromise.h"
