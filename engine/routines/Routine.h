#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct RoutineTask;
struct TimeState;

// What hosts routines (a component): they run while it says so and stop for good otherwise.
class RoutineHost {
 public:
  virtual ~RoutineHost() = default;
  virtual bool routinesMayRun() const = 0;
};

// What a suspended routine waits for. Every wait lasts at least until the next frame.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until, While, Done };
  Kind kind = Kind::NextFrame;
  int sinceFrame = 0;
  double target = 0.0;
  std::function<bool()> predicate;
};

// Awaitables for use inside a routine.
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

// A frame-stepped routine: a C++20 coroutine returning Routine. Copies share one routine.
// It does nothing until started on a host (Component::StartCoroutine) or awaited by another
// routine, and runs at most once.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Owns the coroutine frame; destroyed with the last copy of the routine.
  struct Frame {
    explicit Frame(std::coroutine_handle<> h) : handle(h) {}
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() {
      if (handle) handle.destroy();
    }
    promise_type& promise() const { return Handle::from_address(handle.address()).promise(); }
    std::coroutine_handle<> handle;
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    bool finished = false;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle self) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
      RoutineWait wait;
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle self);
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitWhile w);

    struct NestedAwaiter {
      std::shared_ptr<Frame> child;
      bool await_ready() const noexcept;
      std::coroutine_handle<> await_suspend(Handle self);
      void await_resume() const noexcept {}
    };
    NestedAwaiter await_transform(Routine child);
  };

  Routine() = default;

  bool valid() const { return static_cast<bool>(frame_); }
  bool finished() const;
  // True while the routine belongs to a task that has not ended.
  bool running() const;
  const void* identity() const { return frame_.get(); }

 private:
  friend class RoutineRunner;
  friend struct promise_type;
  explicit Routine(Handle h) : frame_(std::make_shared<Frame>(h)) {}
  std::shared_ptr<Frame> frame_;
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
// those that ended, were stopped, or whose host went away.
class RoutineRunner {
 public:
  // Waits read `time` (the world's frame clock); without one, the current world's.
  explicit RoutineRunner(const TimeState* time = nullptr) : time_(time) {}
  Coroutine start(Routine routine, const std::shared_ptr<RoutineHost>& host);
  void stop(const Coroutine& coroutine);
  void stop(const Routine& routine);
  void stopAll(const RoutineHost* host);
  // Once per frame, after the per-frame steps.
  void step();
  // Drops every routine (world teardown).
  void clear();
  std::size_t liveCount() const;

 private:
  void resume(const std::shared_ptr<RoutineTask>& task);
  bool ready(const RoutineTask& task) const;
  void sweep();
  const TimeState* time_;
  std::vector<std::shared_ptr<RoutineTask>> tasks_;
};

}  // namespace engine
