#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::social {

// A value of an app event's parameter map.
using AppEventValue = std::variant<bool, std::int32_t, std::int64_t, double, std::string>;
// The parameter map, in the order the entries were added.
using AppEventParameters = std::vector<std::pair<std::string, AppEventValue>>;

// The desktop stand-in of the social SDK's app side: initialisation, app activation and the
// app-event log. Delivered app events go to the analytics log (sink "facebook"). Main thread;
// the state belongs to the running world and resets with it.
class SocialSdk {
 public:
  static constexpr const char* SINK = "facebook";

  static bool IsInitialized();
  // Initialises the SDK; `onInitComplete` runs on the main thread once it is done (at once on
  // the desktop).
  static void Init(std::function<void()> onInitComplete);
  // Tells the SDK that the app came to the front.
  static void ActivateApp();
  static int activationCount();
  static void LogAppEvent(std::string_view name, std::optional<float> valueToSum, const AppEventParameters& parameters);
  static void reset();
};

}  // namespace platform::social
