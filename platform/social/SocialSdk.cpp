/*
 * Gives access to the one SDK in use and supplies the default text form of typed app events. Typed
 * values are turned into strings and passed to the map overload, which a derived SDK has to
 * implement.
 */
#include "platform/social/SocialSdk.h"

#include <type_traits>

#include "engine/json/NumberText.h"
#include "engine/text/BoolText.h"
#include "platform/common/InstalledService.h"
#include "platform/social/DesktopSocialSdk.h"

namespace platform::social {

using Slot = InstalledService<SocialSdk>;

SocialSdk& SocialSdk::current() {
  return Slot::current([] { return std::make_unique<DesktopSocialSdk>(); });
}

void SocialSdk::install(std::unique_ptr<SocialSdk> sdk) { Slot::install(std::move(sdk)); }

void SocialSdk::reset() { Slot::reset(); }

void SocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                            const AppEventParameters& parameters) {
  std::map<std::string, std::string> texts;
  // The map sorts by key, so the order of the parameters is lost, and a repeated key keeps its
  // last value.
  for (const auto& [key, value] : parameters)
    texts[key] = std::visit(
        [](const auto& v) -> std::string {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::string>) {
            return v;
          } else if constexpr (std::is_same_v<V, bool>) {
            // Without this branch a bool would reach std::to_string and become "1" or "0".
            return engine::boolText(v);
          } else if constexpr (std::is_same_v<V, double>) {
            return engine::formatNumber(v);
          } else {
            return std::to_string(v);
          }
        },
        value);
  if (valueToSum) texts["_valueToSum"] = engine::formatNumber(*valueToSum);
  LogAppEvent(name, texts);
}

}  // namespace platform::social
