#pragma once

namespace platform::bridge {

struct DesktopBridgeOptions {
  // The consent plugin may show its dialog (a window no script or bot drives).
  bool consentDialog = false;
};

// Routes the bridge's Java class names to the desktop stand-ins the services need: the
// engine's player class (the activity) and the consent plugin. Replaces earlier
// registrations of the same names.
void RegisterDesktopBridgeClasses(const DesktopBridgeOptions& options = {});

}  // namespace platform::bridge
