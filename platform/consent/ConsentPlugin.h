#pragma once

#include <string>

#include "engine/app/Bridge.h"
#include "engine/scene/Ref.h"

namespace platform::consent {

class ConsentDialog;
class ConsentPluginHost;

// The desktop stand-in of the maker's consent plugin, reached through the bridge as
// "com.tavik.hostpluginsharing.GDPRConsent". Its one call, GetUserConsent(activity,
// publisherId, objectName), returns at once; the answers come later as the send-messages
// submitUserConsentAds and submitUserConsentAnalytics ("true"/"false") to the named object,
// on the main thread. What it answers is ruled by the setting "consent" (ConsentAnswer):
// by default the choice stored in the data folder, else the dialog when the run may show one
// (a window that no script or bot drives), else no answer.
class ConsentPlugin final : public engine::BridgeClass {
 public:
  static constexpr const char* CLASS_NAME = "com.tavik.hostpluginsharing.GDPRConsent";
  static constexpr const char* SETTING = "consent";

  explicit ConsentPlugin(bool dialogAllowed) : dialogAllowed_(dialogAllowed) {}

  std::optional<engine::BridgeValue> callStatic(std::string_view method,
                                                std::span<const engine::BridgeValue> args) override;

  // Questions received so far (tests).
  int requestCount() const { return requests_; }
  // The dialog on screen in the current world, or null.
  ConsentDialog* dialog() const;

 private:
  void GetUserConsent(const std::string& objectName);
  ConsentPluginHost& host();

  bool dialogAllowed_;
  int requests_ = 0;
  engine::Ref<ConsentPluginHost> host_;
};

}  // namespace platform::consent
