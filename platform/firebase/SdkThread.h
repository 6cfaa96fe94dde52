#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/firebase/Task.h"

namespace platform::firebase {

// The backend's own worker thread: jobs run one after another, in the order posted.
// The destructor lets the queued jobs run (they see stopping() and end early where they can)
// and joins the thread, so no SDK work outlives its owner.
class SdkThread {
 public:
  SdkThread();
  ~SdkThread() { shutdown(); }
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Lets the queued jobs run and joins the thread; later jobs run on their caller.
  void shutdown();

  // Queues a job; once the thread has ended, runs it on the caller instead.
  void post(std::function<void()> job);
  // Hands jobs to this thread for as long as it lives; refuses (false) once it is gone.
  TaskExecutor executor() const;

  bool stopping() const;
  bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
  // Blocks until no job is queued or running, at most `timeout`; true when idle.
  bool waitIdle(std::chrono::milliseconds timeout) const;

 private:
  struct Queue;
  static void run(std::shared_ptr<Queue> queue);

  std::shared_ptr<Queue> queue_;
  std::thread thread_;
};

}  // namespace platform::firebase
