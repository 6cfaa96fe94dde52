#include "platform/firebase/SdkThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/net/NetworkGate.h"

namespace platform::firebase {

struct SdkThread::Queue {
  struct Job {
    std::function<void()> run;
    // Headless, a job runs only in its turn between frames (see NetworkGate).
    engine::NetworkGate::Ticket ticket;
  };

  const engine::NetworkGate::Lane lane = engine::NetworkGate::newLane();
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  bool running = false;
  bool stopping = false;
  bool ended = false;
};

SdkThread::SdkThread() : queue_(std::make_shared<Queue>()), thread_(&SdkThread::run, queue_) {}

void SdkThread::shutdown() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
  }
  queue_->changed.notify_all();
  // Headless, what is still queued runs in its turns, which the caller now gives.
  engine::NetworkGate::abandon(queue_->lane);
  engine::NetworkGate::runWorkers();
  thread_.join();
}

void SdkThread::post(std::function<void()> job) {
  // After the thread ended (only while its owner is being torn down) the job runs here, so
  // that the tasks it ends are not left pending.
  if (!executor()(job)) job();
}

TaskExecutor SdkThread::executor() const {
  return [weak = std::weak_ptr<Queue>(queue_)](std::function<void()> job) {
    auto queue = weak.lock();
    if (!queue) return false;
    {
      std::lock_guard lock(queue->mutex);
      if (queue->ended) return false;
      queue->jobs.push_back({std::move(job), engine::NetworkGate::reserve(queue->lane)});
    }
    queue->changed.notify_all();
    return true;
  };
}

bool SdkThread::stopping() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->stopping;
}

bool SdkThread::waitIdle(std::chrono::milliseconds timeout) const {
  if (!isCurrent()) engine::NetworkGate::runWorkers();
  std::unique_lock lock(queue_->mutex);
  return queue_->changed.wait_for(lock, timeout, [&] { return queue_->jobs.empty() && !queue_->running; });
}

void SdkThread::run(std::shared_ptr<Queue> queue) {
  std::unique_lock lock(queue->mutex);
  for (;;) {
    queue->changed.wait(lock, [&] { return !queue->jobs.empty() || queue->stopping; });
    if (queue->jobs.empty()) break;  // stopping, and everything queued has run
    auto job = std::move(queue->jobs.front());
    queue->jobs.pop_front();
    queue->running = true;
    lock.unlock();
    job.ticket.enter();
    job.run();
    job = {};  // release what the job held, and its turn, before reporting idle
    lock.lock();
    queue->running = false;
    queue->changed.notify_all();
  }
  queue->ended = true;
  queue->changed.notify_all();
}

}  // namespace platform::firebase
