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

// The stand-ins the maker's-server clients ask for: the player class, the package manager
// (installed apps) and the advertising-id plugin.
void RegisterDesktopServerClasses();

}  // namespace platform::bridge
