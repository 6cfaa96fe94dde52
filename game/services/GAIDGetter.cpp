/*
 * Holds back work that needs the advertising identifier until the Java plugin has delivered it.
 * ExecuteOnGaid queues a task and CheckQueue either drains the queue or starts a request; the
 * plugin later answers through SubmitGaid, which drains the queue, or SubmitError, which schedules
 * another try. Identifier, queue and request flag are static, so tasks can be queued before a
 * component exists.
 */
#include "game/services/GAIDGetter.h"

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/settings/Settings.h"
#include "platform/android/AndroidPlayer.h"

namespace Velquiz {

GAIDGetter::GAIDGetter() {
  setMessageHandler("SubmitGaid", [this](std::string_view value) { SubmitGaid(std::string(value)); });
  setMessageHandler("SubmitError", [this](std::string_view message) { SubmitError(std::string(message)); });
}

void GAIDGetter::Reflect(engine::FieldVisitor& fields) { fields("isLog", isLog); }

void GAIDGetter::registerReset() {
  if (resetRegistered_) return;
  resetRegistered_ = true;
  // The identifier belongs to the process; a new world in the same process (tests) starts over.
  engine::World::addTeardownHook([] {
    isGaidSet_ = false;
    _isGaidRetrieving = false;
    gaid_.clear();
    DefaultPlugin.reset();
    _q.clear();
  });
}

void GAIDGetter::Log(std::string_view message) {
  static const engine::PrefixedLog log("###GAIDGetter: ");
  auto* live = instance();
  if (live != nullptr && live->isLog) log.log(message);
}

void GAIDGetter::Awake() {
  registerReset();
  Init();
  // The plugin answers by object name: it must reach exactly this object.
  gameObject().setName(gameObject().name() + "_" + std::to_string(gameObject().GetInstanceID()));
  // Has to follow the rename, since Retrieve passes the current object name on as the address for
  // the answer.
  Retrieve();
}

void GAIDGetter::Retrieve() {
  if (_isGaidRetrieving) {
    Log("Already waiting...");
    return;
  }
  GetGaid(gameObject().name());
}

void GAIDGetter::ExecuteOnGaid(std::function<void()> a) {
  Log("Enquque task");
  _q.push_back(std::move(a));
  CheckQueue();
}

void GAIDGetter::ExecuteOnGaid(std::function<void(const std::string&)> a) {
  Log("Enquque task()");
  _q.push_back([a = std::move(a)] {
    if (a) a(gaid_);
  });
  CheckQueue();
}

void GAIDGetter::GetGaid(const std::string& objectName) {
  Log("get default plugin...");
  if (Plugin* plugin = getDefaultPlugin()) plugin->getGaid(objectName);
}

GAIDGetter::Plugin* GAIDGetter::getDefaultPlugin() {
  // Only success is cached; without an activity the next request looks it up again.
  if (DefaultPlugin) return DefaultPlugin.get();
  const std::string playerClass =
      engine::Settings::getString(PLAYER_CLASS_SETTING, platform::android::ANDROID_PLAYER_CLASS);
  engine::BridgeValue activity = engine::Bridge::getStatic(playerClass, "currentActivity");
  if (std::holds_alternative<std::monostate>(activity)) {
    engine::Log::error("No parent activity specified");
    return nullptr;
  }
  DefaultPlugin = std::make_unique<Plugin>(Plugin{PLUGIN_CLASS, std::move(activity)});
  return DefaultPlugin.get();
}

void GAIDGetter::Plugin::getGaid(const std::string& objectName) const {
  // Raised before the call so that an answer arriving during it clears the flag last; raised
  // afterwards, it would stay set and block later requests.
  _isGaidRetrieving = true;
  Log("Call GetGaid... name: " + objectName);
  const engine::BridgeValue args[] = {currentActivity, engine::BridgeValue{objectName}};
  engine::Bridge::callStatic(tavikFacade, "GetGaid", args);
}

void GAIDGetter::SubmitGaid(std::string value) {
  Log("Retrieved GAID");
  gaid_ = std::move(value);
  isGaidSet_ = true;
  _isGaidRetrieving = false;
  CheckQueue();
}

void GAIDGetter::SubmitError(std::string errorMessage) {
  Log("Error: " + errorMessage);
  // Cleared before the wait, or Retrieve would stop at "Already waiting..." when the delay ends.
  _isGaidRetrieving = false;
  isGaidSet_ = false;
  StartCoroutine(RetryLater());
}

engine::Routine GAIDGetter::RetryLater() {
  Log("Retry in 5 seconds...");
  co_await engine::WaitForSeconds{RETRY_DELAY};
  Retrieve();
}

void GAIDGetter::CheckQueue() {
  if (isGaidSet_) {
    Log("Executing tasks.");
    // Work queued while draining runs in the same pass.
    while (!_q.empty()) {
      // The task leaves the queue before it runs: if it calls ExecuteOnGaid, the nested CheckQueue
      // drains the queue too and must not meet the same task again.
      auto task = std::move(_q.front());
      _q.pop_front();
      if (task) task();
    }
    return;
  }
  // With no live object the task stays queued; the request made by a later Awake leads to its run.
  if (!_isGaidRetrieving)
    if (auto* live = instance()) live->Retrieve();
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::GAIDGetter, "GAIDGetter")
