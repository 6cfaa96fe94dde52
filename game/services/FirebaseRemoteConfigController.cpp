/*
 * Registers defaults, fetches remote values once and tells the game when they arrive. Work is
 * split between two threads that meet in Shared: the SDK's thread runs initialize, which adds
 * defaults and starts the fetch, and onFetched, which sets _isUpdated on success. WaitRoutine
 * polls that flag on the main thread, then runs the scene's actions, onUpdated and the queued
 * tasks in this order. Start must create the client before it subscribes, and callbacks for the
 * SDK's thread capture Shared rather than the component.
 */
#include "game/services/FirebaseRemoteConfigController.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "platform/firebase/Backend.h"
#include "platform/firebase/RemoteConfig.h"

namespace Velquiz {

namespace fb = platform::firebase;

namespace {
constexpr std::string_view LOG_PREFIX = "### [FirebaseRemote]: ";
}

struct FirebaseRemoteConfigController::Shared {
  // Scene values: written while the scene is built, only read once the SDK thread runs.
  std::vector<FirebaseRemoteDefaultData> defaultData;
  bool _isLog = false;

  std::atomic<fb::RemoteConfig*> config{nullptr};
  // Goes from false to true at most once; a failed fetch leaves it false for the rest of the run.
  std::atomic<bool> _isUpdated{false};
  std::atomic<bool> initialized{false};

  // Every default registered so far; each check-and-add and each hand-over to the client
  // happens under the lock, as registration runs on the main and the SDK thread.
  std::mutex defaultsMutex;
  fb::ConfigDefaults defaults;

  // Guards fetchTask, as FetchDataAsync and initialize can ask for the fetch from different
  // threads.
  std::mutex fetchMutex;
  fb::Task<> fetchTask;

  void log(std::string_view message) const {
    if (_isLog) logAlways(message);
  }
  static void logAlways(std::string_view message) { engine::Log::log(std::string(LOG_PREFIX) + std::string(message)); }

  fb::RemoteConfig& client() {
    // Only the main thread makes it; the SDK thread finds it set before it runs.
    if (!config.load()) config.store(&fb::Backend::current().remoteConfig());
    return *config.load();
  }

  void addDefault(std::string key, fb::ConfigDefault value) {
    std::lock_guard lock(defaultsMutex);
    if (defaults.contains(key)) return;
    defaults.emplace(std::move(key), std::move(value));
    // The whole set goes out each time; it only grows and the lock orders the calls, so a later
    // hand-over never holds fewer defaults than an earlier one.
    client().SetDefaultsAsync(defaults);
  }

  static void initialize(const std::shared_ptr<Shared>& shared);
  static fb::Task<> fetch(const std::shared_ptr<Shared>& shared);
  static void onFetched(const std::shared_ptr<Shared>& shared, const fb::Task<>& task);
};

// Runs once, on the SDK's thread, when the SDK became usable.
void FirebaseRemoteConfigController::Shared::initialize(const std::shared_ptr<Shared>& shared) {
  if (shared->initialized.exchange(true)) return;
  shared->log("InitializeFirebase");
  // Scene defaults must come before the built-in ones because the first registration of a key
  // wins: a scene value of "5" for KEY_REWARDED_COUNT makes the "2" below a no-op.
  for (const auto& entry : shared->defaultData) {
    shared->log("Add Def " + entry.key + " " + entry.value);
    shared->addDefault(entry.key, entry.value);
  }
  shared->addDefault(std::string(KEY_REWARDED_COUNT), std::string("2"));
  shared->addDefault(std::string(KEY_SESSION_LEGTH_TO_INVOKE_BONUS), std::string("10"));
  shared->addDefault(std::string(KEY_IS_PART_OF_BONUS_EXPERIMENT), false);
  {
    // addDefault hands nothing over for a key it already has, so this call makes sure that the
    // client is given the full set after the SDK became usable.
    std::lock_guard lock(shared->defaultsMutex);
    shared->client().SetDefaultsAsync(shared->defaults);
  }
  shared->log("RemoteConfig configured and ready!");
  fetch(shared);
}

fb::Task<> FirebaseRemoteConfigController::Shared::fetch(const std::shared_ptr<Shared>& shared) {
  std::lock_guard lock(shared->fetchMutex);
  // One fetch per run; a failed one is not repeated.
  if (shared->fetchTask.valid()) return shared->fetchTask;
  shared->log("Fetching data...");
  // fetchMutex is still held while the continuation is attached, so onFetched must not call fetch:
  // the mutex is not recursive, and a continuation run at once on this thread would deadlock.
  shared->fetchTask =
      shared->client().FetchAsync(std::chrono::seconds(0)).ContinueWith([shared](const fb::Task<>& task) {
        onFetched(shared, task);
      });
  return shared->fetchTask;
}

// Runs on the SDK's thread: only logs, the client and the flag the main thread polls.
void FirebaseRemoteConfigController::Shared::onFetched(const std::shared_ptr<Shared>& shared, const fb::Task<>& task) {
  if (task.IsCanceled()) {
    shared->log("Fetch canceled.");
  } else if (task.IsFaulted()) {
    shared->log("Fetch encountered an error.");
  } else if (task.IsCompleted()) {
    shared->log("Fetch completed successfully!");
  }
  auto& config = shared->client();
  const auto info = config.Info();
  // The client's own status, not the task's outcome above, decides whether values are activated;
  // the branches above only log.
  switch (info.lastFetchStatus) {
    case fb::LastFetchStatus::Success:
      config.ActivateAsync();
      logAlways("Remote data loaded and ready (last fetch time " + fb::FormatUtcTime(info.fetchTime) + ").");
      shared->log("Data loaded!");
      shared->_isUpdated.store(true);
      break;
    // Failure and Pending only log, so onUpdated is not raised and queued tasks stay in the queue.
    case fb::LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case fb::FetchFailureReason::Throttled:
          logAlways("Fetch throttled until " + fb::FormatUtcTime(info.throttledEndTime));
          break;
        case fb::FetchFailureReason::Error: logAlways("Fetch failed for unknown reason"); break;
        case fb::FetchFailureReason::Invalid: break;
      }
      break;
    case fb::LastFetchStatus::Pending: logAlways("Latest Fetch call still pending."); break;
  }
}

FirebaseRemoteConfigController::FirebaseRemoteConfigController() : shared_(std::make_shared<Shared>()) {}

void FirebaseRemoteConfigController::AddDefault(std::string key, std::string value) {
  shared_->addDefault(std::move(key), std::move(value));
}

std::optional<fb::ConfigValue> FirebaseRemoteConfigController::lookup(std::string_view key) {
  shared_->log("### getvalue " + std::string(key));
  auto& config = shared_->client();
  // The key check separates an unknown key from a stored value; nullopt makes GetValue return the
  // caller's default.
  if (!config.Keys().contains(key)) return std::nullopt;
  return config.GetValue(key);
}

bool FirebaseRemoteConfigController::isUpdated() const { return shared_->_isUpdated.load(); }

void FirebaseRemoteConfigController::ExecuteWhenInited(std::function<void()> a) {
  if (isUpdated()) {
    if (a) a();
    return;
  }
  // For the main thread only: the queue has no lock, and WaitRoutine empties it there.
  _waitInitTasks.push_back(std::move(a));
}

fb::Task<> FirebaseRemoteConfigController::FetchDataAsync() { return Shared::fetch(shared_); }

void FirebaseRemoteConfigController::DisplayData() {
  shared_->log("Current Data:");
  shared_->log("rewarded_count_1 : " + std::to_string(shared_->client().GetValue(KEY_REWARDED_COUNT).LongValue()));
}

std::vector<FirebaseRemoteDefaultData>& FirebaseRemoteConfigController::defaultData() { return shared_->defaultData; }

bool FirebaseRemoteConfigController::isLog() const { return shared_->_isLog; }

void FirebaseRemoteConfigController::setIsLog(bool value) { shared_->_isLog = value; }

void FirebaseRemoteConfigController::Reflect(engine::FieldVisitor& fields) {
  fields("defaultData", shared_->defaultData);
  fields("onUpdatedAct", onUpdatedAct_);
  fields("_isLog", shared_->_isLog);
}

void FirebaseRemoteConfigController::Start() {
  // Sets the pointer on the main thread before the SDK's thread can reach initialize, since
  // client() checks and stores it in two separate steps.
  shared_->client();
  if (auto* initializer = FirebaseInitializer::instance()) {
    initializer_ = initializer->selfRef<FirebaseInitializer>();
    initToken_ = initializer->onFirebaseInitializedFirebaseThread().subscribe(
        [shared = shared_] { Shared::initialize(shared); });
  }
  StartCoroutine(WaitRoutine(selfRef<FirebaseRemoteConfigController>()));
}

void FirebaseRemoteConfigController::OnDestroy() {
  if (auto* initializer = initializer_.get())
    initializer->onFirebaseInitializedFirebaseThread().unsubscribe(initToken_);
  SingletonMono<FirebaseRemoteConfigController>::OnDestroy();
}

// Takes a Ref instead of using this, so that each resumed frame can notice that the component was
// destroyed and stop.
engine::Routine FirebaseRemoteConfigController::WaitRoutine(engine::Ref<FirebaseRemoteConfigController> self) {
  while (self && !self->isUpdated()) co_await engine::NextFrame{};
  if (!self) co_return;
  self->CallOnFetched();
  self->onUpdated_.invoke();
  auto& tasks = self->_waitInitTasks;
  while (!tasks.empty()) {
    // isUpdated is true by now, so a task that calls ExecuteWhenInited has its action run at once
    // and not appended here.
    auto task = std::move(tasks.front());
    tasks.pop_front();
    if (task) task();
  }
}

void FirebaseRemoteConfigController::CallOnFetched() {
  shared_->log("CallOnFetched");
  for (const auto& entry : onUpdatedAct_) {
    const auto value = GetValue<std::string>(entry.key, std::string());
    // An exact text comparison: a valueCheck of "1" does not match a value of "true".
    if (value == entry.valueCheck) {
      shared_->log("event " + entry.key + " is triggered! Value OK!");
      entry.action.Invoke();
    } else {
      shared_->log("event " + entry.key + " is NOT triggered! Value mismatch");
    }
  }
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::FirebaseRemoteConfigController, "FirebaseRemoteConfigController")
