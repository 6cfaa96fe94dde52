#pragma once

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

}  // namespace engine
