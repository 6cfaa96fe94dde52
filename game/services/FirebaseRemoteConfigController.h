#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "game/foundation/SingletonMono.h"
#include "game/services/FirebaseInitializer.h"
#include "game/services/FirebaseRemoteDefaultData.h"
#include "game/services/OnInitAction.h"
#include "game/services/RemoteConfigKeys.h"
#include "game/services/RemoteValueParsing.h"
#include "platform/firebase/ConfigValue.h"
#include "platform/firebase/Task.h"

namespace Velquiz {

// The game's remote configuration: defaults registered by the controllers (the first
// registration of a key wins), one fetch per run once the SDK is usable, and typed lookups.
// Controllers read a value when they need it, or wait for onUpdated / ExecuteWhenInited.
class FirebaseRemoteConfigController final : public SingletonMono<FirebaseRemoteConfigController> {
 public:
  static constexpr std::string_view KEY_REWARDED_COUNT = RemoteConfigKeys::REWARDED_COUNT;
  static constexpr std::string_view KEY_SESSION_LEGTH_TO_INVOKE_BONUS = RemoteConfigKeys::SESSION_LEGTH_TO_INVOKE_BONUS;
  static constexpr std::string_view KEY_IS_PART_OF_BONUS_EXPERIMENT = RemoteConfigKeys::IS_PART_OF_BONUS_EXPERIMENT;

  FirebaseRemoteConfigController();

  // Registers a text default unless the key has one already; safe from any thread.
  void AddDefault(std::string key, std::string value);

  // The value of `key` read as T: std::string, std::int64_t, double, bool, int or float.
  // `defValue` only when the client knows no such key (neither a default nor a remote value).
  // int and float are parsed from the text by the game's own rules (ParseRemoteInt32,
  // ParseRemoteSingle): a text that is not such a number reads as 0, not as `defValue`.
  template <typename T>
  T GetValue(std::string_view key, T defValue);
  std::string GetValue(std::string_view key, const char* defValue) {
    return GetValue<std::string>(key, std::string(defValue));
  }

  // A fetch succeeded and its values were activated.
  bool isUpdated() const;
  // Raised once, on the main thread, at the first frame that sees isUpdated.
  engine::Event<>& onUpdated() { return onUpdated_; }
  // Runs `a` at once when updated; otherwise after onUpdated's subscribers, in order.
  void ExecuteWhenInited(std::function<void()> a);

  // Starts the fetch of the run (later calls return the same task); the task ends after the
  // outcome was handled.
  platform::firebase::Task<> FetchDataAsync();
  // Diagnostic: logs the current value of "rewarded_count_1".
  void DisplayData();

  // Scene values.
  std::vector<FirebaseRemoteDefaultData>& defaultData();
  std::vector<OnInitAction>& onUpdatedAct() { return onUpdatedAct_; }
  bool isLog() const;
  void setIsLog(bool value);
  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // State shared with the SDK's thread; it outlives this component while SDK work runs.
  struct Shared;

  std::optional<platform::firebase::ConfigValue> lookup(std::string_view key);
  void CallOnFetched();
  static engine::Routine WaitRoutine(engine::Ref<FirebaseRemoteConfigController> self);

  std::shared_ptr<Shared> shared_;
  std::vector<OnInitAction> onUpdatedAct_;
  engine::Event<> onUpdated_;
  std::deque<std::function<void()>> _waitInitTasks;
  engine::Ref<FirebaseInitializer> initializer_;
  engine::SubscriptionToken initToken_ = 0;
};

template <typename T>
T FirebaseRemoteConfigController::GetValue(std::string_view key, T defValue) {
  const auto value = lookup(key);
  if (!value) return defValue;
  if constexpr (std::is_same_v<T, std::string>) {
    return value->StringValue();
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8) {
    return static_cast<T>(value->LongValue());
  } else if constexpr (std::is_same_v<T, double>) {
    return value->DoubleValue();
  } else if constexpr (std::is_same_v<T, bool>) {
    return value->BooleanValue();
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return ParseRemoteInt32(value->StringValue());
  } else if constexpr (std::is_same_v<T, float>) {
    return ParseRemoteSingle(value->StringValue());
  } else {
    static_assert(!sizeof(T*), "GetValue reads std::string, std::int64_t, double, bool, int or float");
  }
}

}  // namespace Velquiz
