#include "platform/social/SocialSdk.h"

#include "engine/scene/World.h"
#include "platform/analytics/AnalyticsLog.h"

namespace platform::social {
namespace {

struct State {
  bool initialized = false;
  int activations = 0;
  bool teardownRegistered = false;
};

State& state() {
  static State s;
  if (!s.teardownRegistered) {
    s.teardownRegistered = true;
    engine::World::addTeardownHook([] { SocialSdk::reset(); });
  }
  return s;
}

}  // namespace

bool SocialSdk::IsInitialized() { return state().initialized; }

void SocialSdk::Init(std::function<void()> onInitComplete) {
  state().initialized = true;
  if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() { ++state().activations; }

int SocialSdk::activationCount() { return state().activations; }

void SocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                            const AppEventParameters& parameters) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) std::visit([&](const auto& v) { values[key] = v; }, value);
  if (valueToSum) values["_valueToSum"] = *valueToSum;
  analytics::AnalyticsLog::append(SINK, name, values);
}

void SocialSdk::reset() {
  auto& s = state();
  s.initialized = false;
  s.activations = 0;
}

}  // namespace platform::social
