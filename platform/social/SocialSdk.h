#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::social {

struct AccessToken {
  std::string tokenString;
  std::string userId;
};

// The outcome of a login: a token on success; none when cancelled or failed.
struct LoginResult {
  std::optional<AccessToken> accessToken;
  bool cancelled = false;
  std::string error;  // empty unless the login failed
};

// A value of an app event's parameter map, and the map in the order its entries were added.
using AppEventValue = std::variant<bool, std::int32_t, std::int64_t, double, std::string>;
using AppEventParameters = std::vector<std::pair<std::string, AppEventValue>>;

// The social network's SDK: initialisation, app activation, app events and login.
// Main thread only; callbacks come on the main thread.
class SocialSdk {
 public:
  virtual ~SocialSdk() = default;

  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  // The SDK's automatic events (the app activation). Off until the app turns them on, so that
  // nothing is logged before the user agrees to analytics; an activation made meanwhile waits
  // and is logged once they are turned on.
  virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
  virtual void LogAppEvent(std::string_view name, const std::map<std::string, std::string>& parameters) = 0;
  // An app event with typed parameters and an optional value to sum. By default the values
  // go as text through the map form.
  virtual void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                           const AppEventParameters& parameters);
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const LoginResult&)> callback) = 0;

  // The SDK of this run: the installed one, else the desktop one made on first use.
  static SocialSdk& current();
  static void install(std::unique_ptr<SocialSdk> sdk);
  static void reset();
};

}  // namespace platform::social
