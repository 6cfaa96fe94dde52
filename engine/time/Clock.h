#pragma once

#include <atomic>
#include <chrono>

namespace engine {

// Source of real (wall) time in seconds. The world reads it once per frame.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

class RealClock final : public Clock {
 public:
  double now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

// Time that moves only when told to: tests, bots and benchmarks.
class SimulatedClock final : public Clock {
 public:
  double now() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

// The window's frame clock: real time as the frames took it, in whole microseconds, moved only
// by the window loop (or by a replay, with the steps a recording holds), so that a replay hands
// the world the very same readings. Read from any thread.
class StepClock final : public Clock {
 public:
  double now() const override { return static_cast<double>(micros_.load(std::memory_order_relaxed)) * 1e-6; }
  void step(long long micros) { micros_.fetch_add(micros, std::memory_order_relaxed); }

 private:
  std::atomic<long long> micros_{0};
};

}  // namespace engine
