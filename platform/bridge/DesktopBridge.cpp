#include "platform/bridge/DesktopBridge.h"

#include <memory>

#include "engine/app/Bridge.h"
#include "platform/consent/ConsentPlugin.h"

namespace platform::bridge {
namespace {

class PlayerClass final : public engine::BridgeClass {
 public:
  std::optional<engine::BridgeValue> callStatic(std::string_view, std::span<const engine::BridgeValue>) override {
    return std::nullopt;
  }
  std::optional<engine::BridgeValue> getStatic(std::string_view field) override {
    if (field == "currentActivity") return engine::BridgeValue{std::string(ACTIVITY)};
    return std::nullopt;
  }
};

}  // namespace

void RegisterDesktopBridgeClasses(const DesktopBridgeOptions& options) {
  engine::Bridge::registerClass(PLAYER_CLASS, std::make_shared<PlayerClass>());
  engine::Bridge::registerClass(consent::ConsentPlugin::CLASS_NAME,
                                std::make_shared<consent::ConsentPlugin>(options.consentDialog));
}

}  // namespace platform::bridge
