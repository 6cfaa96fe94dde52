#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/firebase/RemoteConfig.h"
#include "platform/firebase/RemoteValuesSource.h"
#include "platform/firebase/SdkThread.h"

namespace platform::firebase {

// A read as a session keeps it ({"ok", "values", "err"}), and the read that a replay takes
// back from such a record: what is not a boolean or a text where one belongs reads as missing.
nlohmann::json RecordRemoteValues(const RemoteValuesRead& read);
RemoteValuesRead ReadRemoteValuesRecord(const nlohmann::json& record);

// The desktop remote configuration client. Fetches read the source named by the setting
// "remoteConfigSource" (see ReadRemoteValues) on the SDK's thread, with the timeout
// "remoteConfigFetchTimeout" in seconds for web addresses. Defaults and activation take
// effect before their call returns, so a value read after them is never stale.
class DesktopRemoteConfig final : public RemoteConfig {
 public:
  static constexpr const char* SOURCE_SETTING = "remoteConfigSource";
  static constexpr const char* DEFAULT_SOURCE = "remote_config/remote_values.json";
  static constexpr const char* TIMEOUT_SETTING = "remoteConfigFetchTimeout";
  static constexpr double DEFAULT_TIMEOUT = 30.0;

  explicit DesktopRemoteConfig(SdkThread& thread) : thread_(thread) {}

  Task<> SetDefaultsAsync(ConfigDefaults defaults) override;
  Task<> FetchAsync(std::chrono::seconds cacheExpiration) override;
  Task<bool> ActivateAsync() override;

  ConfigInfo Info() const override;
  std::set<std::string, std::less<>> Keys() const override;
  ConfigValue GetValue(std::string_view key) const override;

  // Fetches started so far.
  int fetchCount() const { return fetchCount_.load(); }

 private:
  void runFetch(TaskCompletionSource<> done);

  SdkThread& thread_;
  mutable std::mutex mutex_;
  RemoteValues defaults_;
  std::optional<RemoteValues> fetched_;  // fetched and not yet activated
  RemoteValues active_;
  ConfigInfo info_;
  std::atomic<int> fetchCount_{0};
};

}  // namespace platform::firebase
