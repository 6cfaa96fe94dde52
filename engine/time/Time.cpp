/*
 * Static readers of frame time that go through one process-wide pointer to a TimeState, or to a
 * private idle state while that pointer is null. The state is borrowed, so its owner must replace
 * or clear the pointer before destroying it.
 */
#include "engine/time/Time.h"

#include <utility>

namespace engine {
namespace {

TimeState idle;  // read when no world runs
TimeState* current = nullptr;

TimeState& state() { return current ? *current : idle; }

}  // namespace

TimeState* Time::setState(TimeState* state) { return std::exchange(current, state); }

float Time::time() { return static_cast<float>(state().time); }
double Time::timeAsDouble() { return state().time; }
float Time::deltaTime() { return static_cast<float>(state().deltaTime); }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(state().unscaledDeltaTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(state().unscaledTime); }
float Time::timeScale() { return static_cast<float>(state().timeScale); }
// A negative scale becomes 0. deltaTime keeps its value until the next beginFrame.
void Time::setTimeScale(float scale) { state().timeScale = scale < 0.0f ? 0.0f : scale; }
int Time::frameCount() { return state().frameCount; }

}  // namespace engine
