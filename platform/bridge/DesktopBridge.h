#pragma once

namespace platform::bridge {

// The engine's Android player class as the desktop has it: its static field
// "currentActivity" is the one activity of the app.
inline constexpr const char* PLAYER_CLASS = "com.velquiz.engine.VelquizPlayer";
inline constexpr const char* ACTIVITY = "activity:com.velquiz.game/.VelquizActivity";

struct DesktopBridgeOptions {
  // The consent plugin may show its dialog (a window no script or bot drives).
  bool consentDialog = false;
};

// Routes the bridge's Java class names to the desktop stand-ins: the player class and the
// consent plugin. Replaces earlier registrations of the same names.
void RegisterDesktopBridgeClasses(const DesktopBridgeOptions& options = {});

}  // namespace platform::bridge
