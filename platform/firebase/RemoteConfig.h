#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/firebase/ConfigInfo.h"
#include "platform/firebase/ConfigValue.h"
#include "platform/firebase/Task.h"

namespace platform::firebase {

// A default handed to the client: text, or a boolean (held as "True"/"False").
using ConfigDefault = std::variant<std::string, bool>;
using ConfigDefaults = std::map<std::string, ConfigDefault, std::less<>>;

// The backend SDK's remote configuration client. Safe to call from any thread.
class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  // Replaces the client's defaults with `defaults`.
  virtual Task<> SetDefaultsAsync(ConfigDefaults defaults) = 0;
  // Fetches the remote values; they take effect only when activated. Faults when the fetch
  // fails; the reason is then in Info().
  virtual Task<> FetchAsync(std::chrono::seconds cacheExpiration) = 0;
  // Makes the last fetched values the active ones; true when there were new values.
  virtual Task<bool> ActivateAsync() = 0;

  virtual ConfigInfo Info() const = 0;
  // Every key the client can answer: the defaults and the active remote values.
  virtual std::set<std::string, std::less<>> Keys() const = 0;
  // The active remote value, else the default, else an empty static value.
  virtual ConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace platform::firebase
