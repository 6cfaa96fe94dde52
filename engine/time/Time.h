#pragma once

namespace engine {

struct TimeState;

// Frame time of the running world, read anywhere on the main thread.
// `time` is scaled game time at the start of the current frame.
class Time {
 public:
  // The state read from now on (the current world's); null reads an idle state. Returns the
  // state read before.
  static TimeState* setState(TimeState* state);

  static float time();
  static double timeAsDouble();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static float timeScale();
  static void setTimeScale(float scale);
  static int frameCount();
};

// The world's frame clock state; the world advances it, Time reads it.
struct TimeState {
  double time = 0.0;
  double deltaTime = 0.0;
  double unscaledTime = 0.0;
  double unscaledDeltaTime = 0.0;
  double timeScale = 1.0;
  int frameCount = 0;

  void beginFrame(double realDelta) {
    ++frameCount;
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * timeScale;
    unscaledTime += realDelta;
    time += deltaTime;
  }
};

}  // namespace engine
