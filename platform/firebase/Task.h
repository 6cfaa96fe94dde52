#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::firebase {

enum class TaskStatus { Pending, Completed, Faulted, Cancelled };

const char* ToString(TaskStatus status);

// Hands a job to a thread of the SDK; false when it can't, and the caller then runs the job.
using TaskExecutor = std::function<bool(std::function<void()>)>;

template <typename T = std::monostate>
class TaskCompletionSource;

// The result of an asynchronous SDK call. Continuations run on the thread that completes the
// task; one attached to a task that has already ended is handed to the task's executor (the
// SDK's thread), or run at once when there is none. Copies share one task.
template <typename T = std::monostate>
class Task {
 public:
  Task() = default;

  bool valid() const { return static_cast<bool>(state_); }
  TaskStatus status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  // Ended in any way: completed, faulted or cancelled.
  bool IsCompleted() const { return status() != TaskStatus::Pending; }
  bool IsFaulted() const { return status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return status() == TaskStatus::Cancelled; }
  // The value of a completed task; a default value otherwise.
  T Result() const {
    std::lock_guard lock(state_->mutex);
    return state_->value.value_or(T{});
  }
  std::string Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  // Blocks until the task ends or the timeout passes; true when it ended.
  bool waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, timeout, [&] { return state_->status != TaskStatus::Pending; });
  }

  // Runs `continuation` once this task has ended; the returned task ends after it ran.
  Task<> ContinueWith(std::function<void(const Task<T>&)> continuation) const;

 private:
  friend class TaskCompletionSource<T>;
  template <typename U>
  friend class Task;

  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    TaskStatus status = TaskStatus::Pending;
    std::optional<T> value;
    std::string error;
    std::vector<std::function<void()>> continuations;
    TaskExecutor executor;
  };

  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

// The side of a task that ends it. Ending it twice keeps the first outcome.
template <typename T>
class TaskCompletionSource {
 public:
  explicit TaskCompletionSource(TaskExecutor executor = {}) : state_(std::make_shared<typename Task<T>::State>()) {
    state_->executor = std::move(executor);
  }

  Task<T> task() const { return Task<T>(state_); }

  void SetResult(T value) {
    finish(TaskStatus::Completed, [&](auto& s) { s.value = std::move(value); });
  }
  void SetException(std::string error) {
    finish(TaskStatus::Faulted, [&](auto& s) { s.error = std::move(error); });
  }
  void SetCanceled() {
    finish(TaskStatus::Cancelled, [](auto&) {});
  }

 private:
  template <typename Fill>
  void finish(TaskStatus status, Fill fill) {
    std::vector<std::function<void()>> continuations;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != TaskStatus::Pending) return;
      state_->status = status;
      fill(*state_);
      continuations.swap(state_->continuations);
    }
    state_->ended.notify_all();
    // Outside the lock: a continuation may attach further continuations to this task.
    for (auto& continuation : continuations) continuation();
  }

  std::shared_ptr<typename Task<T>::State> state_;
};

template <typename T>
Task<> Task<T>::ContinueWith(std::function<void(const Task<T>&)> continuation) const {
  TaskCompletionSource<> next(state_->executor);
  auto run = [self = *this, next, continuation = std::move(continuation)]() mutable {
    try {
      continuation(self);
      next.SetResult({});
    } catch (const std::exception& e) {
      next.SetException(e.what());
    } catch (...) {
      next.SetException("unknown error");
    }
  };
  TaskExecutor executor;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->status == TaskStatus::Pending) {
      state_->continuations.push_back(std::move(run));
      return next.task();
    }
    executor = state_->executor;
  }
  if (!executor || !executor(run)) run();
  return next.task();
}

}  // namespace platform::firebase
